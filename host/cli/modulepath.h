#ifndef VEKHOST_MODULEPATH_H
#define VEKHOST_MODULEPATH_H

#include <string>

// The module folder used without -m: "modules" beside the program when it
// exists (the build tree), else the installed ../lib/vekhost/modules/.
std::string DefaultModulePath();

// A folder as the module server wants it, ending with '/'.
std::string AsSearchPath(const std::string& folder);

bool IsFolder(const std::string& path);

#endif
