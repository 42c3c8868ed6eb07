#ifndef VEKHOST_MODULEPATH_H
#define VEKHOST_MODULEPATH_H

#include <string>

// The module folder used without -m: "modules" beside the program when it
// exists (the build tree), else the installed ../lib/vekhost/modules/.
std::string DefaultModulePath();

// A folder as the module server wants it, ending with '/'.
std::string AsSearchPath(const std::string& folder);

bool IsFolder(const std::string& path);

// Whether a -m value names a module file rather than a folder: anything
// that exists and is not a folder, or a missing path ending in ".so".
bool IsModuleFileArgument(const std::string& path);

// A module file's path as the dynamic loader must get it: with a '/', so
// that a bare name is not looked up on the library path.
std::string AsModuleFile(const std::string& path);

#endif
