#ifndef VEKHOST_REPORTFILE_H
#define VEKHOST_REPORTFILE_H

#include <string>

// Writes text to path whole or not at all: into a fresh file beside it,
// flushed to the disk and then renamed over it, so that a failed write (a
// full disk) leaves the file that was there as it was. With followLink, a
// link at path is followed and what it names is replaced, as cp writes
// through a link; without, the link itself is replaced and what it names is
// never touched. False with the system's reason.
bool ReplaceFile(const std::string& path, const std::string& text, bool followLink, std::string& reason);

#endif
