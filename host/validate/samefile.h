#ifndef VEKHOST_SAMEFILE_H
#define VEKHOST_SAMEFILE_H

#include <string>

// Whether two names on the command line name one file: the same file when
// both exist (links and hard links included), else the same place once
// their folders are resolved, so that "out.json" and "./out.json" are one
// file before either is written.
bool SameFile(const std::string& a, const std::string& b);

#endif
