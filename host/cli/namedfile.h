#ifndef VEKHOST_NAMEDFILE_H
#define VEKHOST_NAMEDFILE_H

#include <string>

// Whether a file given to a plugin to read can be opened for reading: false
// with the reason, such as "No such file or directory". It is opened
// without blocking, so that a FIFO named by mistake cannot hang the host.
bool CanOpenForReading(const std::string& path, std::string& reason);

#endif
