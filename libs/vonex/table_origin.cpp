/*
 * Resolves each non-null pointer in a filled table to its loaded module and compares that module's
 * link_map with the handle's, stopping at the first match.
 */
#include "table_origin.h"

#include <dlfcn.h>
#include <link.h>
#include <string.h>

bool Vnx_TableHoldsAddressOf(const APIDescriptor_t* pAPI, void* handle)
{
    struct link_map* pModule = nullptr;
    if (!pAPI->mpTable || !handle || dlinfo(handle, RTLD_DI_LINKMAP, &pModule) != 0 || !pModule)
        return false;
    const char* pTable = static_cast<const char*>(pAPI->mpTable);
    // The entries after the size are pointers, each at its own alignment.
    const size_t first = (sizeof(int) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
    // With a 4-byte int and 8-byte pointers first is 8, so a 24-byte table has offsets 8 and 16
    // tested.
    for (size_t offset = first; offset + sizeof(void*) <= (size_t)pAPI->mSize; offset += sizeof(void*))
    {
        void* address;
        memcpy(&address, pTable + offset, sizeof address);
        Dl_info info;
        struct link_map* pAt = nullptr;
        if (address && dladdr1(address, &info, reinterpret_cast<void**>(&pAt), RTLD_DL_LINKMAP) && pAt == pModule)
            return true;
    }
    return false;
}
