#ifndef VEKHOST_DEMANGLE_H
#define VEKHOST_DEMANGLE_H

#include <string>

// A C++ symbol name as written in source, or the name itself when it is not
// a mangled one.
std::string Demangle(const std::string& symbol);

#endif
