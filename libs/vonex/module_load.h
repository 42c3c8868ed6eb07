#ifndef VONEX_MODULE_LOAD_H
#define VONEX_MODULE_LOAD_H

// Loading a module file: the checks before the dynamic loader sees it, and
// the call of its entry function.

#include <list>

#include "vonex.h"

// Looks at a module file before the dynamic loader may map it: true, with
// the kind in why and the text in reason, when it is not a regular file
// (after links), when its ELF header or loadable segments reach past its end,
// or when this server's slots already hold the same file.
bool Vnx_RefuseModuleFile(const char* soname, const std::list<CVonexClientSlot>& slots, EVonexRefusal& why,
                          Str& reason);

// Calls a module's entry function with the interface version "3"; an
// exception escaping it is logged with the module's name, told to the
// observer, and counts as a null result.
CVonexClient* Vnx_CallEntry(PFN_VONEX_ENUMERATEINTERFACES entry, CVonexServer* pServer, const char* soname,
                            CVonexObserver& observer);

#endif
