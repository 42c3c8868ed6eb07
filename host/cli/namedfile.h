#ifndef VEKHOST_NAMEDFILE_H
#define VEKHOST_NAMEDFILE_H

#include <string>

// Whether a file given to a plugin to read can be opened for reading: false
// with the reason, such as "No such file or directory". It is opened
// without blocking, so that a FIFO named by mistake cannot hang the host.
bool CanOpenForReading(const std::string& path, std::string& reason);

// Whether a file given to a plugin to read can be read: when it cannot be
// opened, one line on standard error says why. What is not a regular file
// (a folder, a FIFO) the host's file dialog refuses with a line of its own,
// so it only gets false here.
bool ReportUnopenable(const std::string& path);

#endif
