#ifndef VEKHOST_LOADFAILURE_H
#define VEKHOST_LOADFAILURE_H

#include <string>
#include <vector>

#include "transcript.h"

// Why the module server could not take a module file: an undefined symbol
// (demangled), a missing library, a missing or unexported entry function
// (and how to export it), or an entry function that returned no client. The
// file is opened again with the dynamic loader to find out, so its static
// constructors run once more.
std::vector<std::string> ExplainLoadFailure(const std::string& modulePath);

// The same from what the module server told of the file, opening it again
// only where that is the way to find out (an entry function missing under
// its C name); nothing for a refusal the server's log explained already.
std::vector<std::string> ExplainLoadFailure(const std::string& modulePath, const CModuleFailure& failure);

#endif
