#ifndef VEKHOST_SYMBOLBINDING_H
#define VEKHOST_SYMBOLBINDING_H

#include <string>
#include <vector>

// Where a name a loaded module exports stands among the objects loaded in
// this process: the others that define it too, and whose definition the
// module's own references reach (the global scope comes first unless the
// module was linked -Bsymbolic).
struct CSymbolBinding
{
    std::vector<std::string> alsoDefinedBy;
    // The file name of the object reached; empty when it is the module.
    std::string reached;
};

CSymbolBinding BindingOf(void* moduleHandle, const std::string& name);

// One clause for a message: "'crc32' is also defined by libz.so.1, whose
// definition its calls reach instead of its own"; empty when no other
// loaded object defines the name.
std::string DescribeBinding(const std::string& name, const CSymbolBinding& binding);

#endif
