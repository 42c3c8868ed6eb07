#ifndef VEKHOST_REGULARFILE_H
#define VEKHOST_REGULARFILE_H

#include <string>

// Whether the host may open path as a file: it must be a regular file after
// links (a FIFO would block the open, a device or a folder is no file to
// read or write). A path that does not exist passes; whoever opens it then
// reports that. Looking never opens anything.
bool IsOpenableFile(const std::string& path);

// The reason IsOpenableFile gives when it refuses.
extern const char* const NOT_A_REGULAR_FILE;

#endif
