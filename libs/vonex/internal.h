#ifndef VONEX_INTERNAL_H
#define VONEX_INTERNAL_H

// Helpers shared by the module library's sources, and the server's indexes;
// not part of its interface.

#include <list>

#include "name_hash.h"
#include "pointer_map.h"
#include "provider_index.h"
#include "stack_index.h"
#include "vonex.h"

// The sink installed in this copy of the library, or null.
PFN_VNX_PRINTF_VA Vnx_GetPrintf();

// A new descriptor with every field zero but the names (each cut to 127
// characters; a null minor stays empty) and the type.
APIDescriptor_t* Vnx_NewDescriptor(const char* major, const char* minor, EAPIType type);

// The dynamic loader's last error text, or "Unknown" when it has none.
const char* Vnx_DlError();

// Closes a shared object, logging the loader's error when that fails.
void Vnx_CloseSO(void* handle);

// Looks at a module file before the dynamic loader may map it: true, with
// the reason in reason, when it is not a regular file (after links), when
// its ELF header or loadable segments reach past its end, or when this
// server's slots already hold the same file.
bool Vnx_RefuseModuleFile(const char* soname, const std::list<CVonexClientSlot>& slots, Str& reason);

// Calls a module's entry function with the interface version "3"; an
// exception escaping it is logged with the module's name and counts as a
// null result.
CVonexClient* Vnx_CallEntry(PFN_VONEX_ENUMERATEINTERFACES entry, CVonexServer* pServer, const char* soname);

#endif
