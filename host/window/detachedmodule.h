#ifndef VEKHOST_DETACHEDMODULE_H
#define VEKHOST_DETACHEDMODULE_H

#include <string>

// Puts a copy of every page the process maps from a loaded module file in
// place of the file's pages, with the same contents and protections. The
// dynamic loader maps a module's code and constant data from the file
// itself, so a rebuild written into the same file (as cp does, where a
// linker writes a new file and renames it over the old) would change them
// under the running code; a module kept apart from its file runs on, shuts
// down in order, and its rebuild is then loaded from the file. False with
// the reason when a mapping could not be copied.
bool DetachModuleFromFile(const std::string& path, std::string& error);

#endif
