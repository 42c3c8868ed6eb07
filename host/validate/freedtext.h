#ifndef VEKHOST_FREEDTEXT_H
#define VEKHOST_FREEDTEXT_H

#include <stddef.h>

#include <string>

// A text a plugin handed over that may be gone (freed, or on a stack that
// has moved on), read up to its end or most bytes: the point is to see
// that it changed, so the read is not the sanitizer's to report.
std::string ReadPossiblyFreedText(const char* pText, size_t most);
// The same into space of most bytes the caller took beforehand; the length
// copied.
size_t CopyPossiblyFreedText(char* pTo, const char* pText, size_t most);

#endif
