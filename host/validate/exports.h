#ifndef VEKHOST_EXPORTS_H
#define VEKHOST_EXPORTS_H

#include <string>
#include <vector>

// The names a shared object exports: the defined global (or weak) symbols of
// default visibility in its dynamic symbol table. False with a reason when
// the file is not an ELF shared object of this machine's class or is cut
// short.
bool ReadExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error);

// Whether a name is one the module system defines for a module to export.
bool IsModuleSystemName(const std::string& name);

#endif
