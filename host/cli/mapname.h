#ifndef VEKHOST_MAPNAME_H
#define VEKHOST_MAPNAME_H

#include <string>

// The map a recording was made on, as its header names it; "" when the file
// cannot be read or is no recording of a version the format has.
std::string RecordingMapName(const std::string& path);

#endif
