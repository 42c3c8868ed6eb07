#ifndef VEKHOST_RUNTIMING_H
#define VEKHOST_RUNTIMING_H

#include <stdint.h>

#include <string>
#include <vector>

// When a drawn run's nodes were taken, from its recording: each node's
// number, and how long a node number lasts when the game ran at a fixed
// step (pmove_fixed set and pmove_msec above 0). The host sees only the
// vertices a plugin draws; the numbers and the step are in the file alone.
struct CRunTiming
{
    std::vector<int32_t> numbers;
    // 0 when the recording does not say.
    double secondsPerNumber = 0;
};

// Reads the recording at path; false when it is not a recording the
// loader takes (the run is then numbered by its vertices).
bool ReadRunTiming(const std::string& path, CRunTiming& timing);

#endif
