#ifndef VONEX_INTERNAL_H
#define VONEX_INTERNAL_H

// Helpers shared by the module library's sources, and the server's indexes;
// not part of its interface.

#include <list>

#include "name_hash.h"
#include "pointer_map.h"
#include "provider_index.h"
#include "slot_lookahead.h"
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

#endif
