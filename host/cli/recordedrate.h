#ifndef VEKHOST_RECORDEDRATE_H
#define VEKHOST_RECORDEDRATE_H

#include <string>

// The milliseconds from one node to the next that a recording's header
// fixes (pmove_fixed set, pmove_msec above 0); without such a header, or a
// file that cannot be read, the time a node of rate nodes a second.
double RecordedNodeMs(const std::string& recording, double rate);

#endif
