/*
 * Builds the table of functions that plugins call in the host. Each of 98 positions gets a stub
 * that reports its own number, and the services vekhost has are then set by name. The hook is
 * shared by the stubs and looked up at each call, so it can be changed after the table was built.
 */
#include "hosttable.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <utility>

#include "console.h"
#include "filedialog.h"
#include "filetypes.h"
#include "projectkeys.h"

namespace
{

PFN_UNPROVIDEDENTRYHOOK g_pfnUnprovidedEntryHook = nullptr;

const size_t FIRST_ENTRY = offsetof(_VEKFuncTable_1, m_pfnHostEntry01);

constexpr size_t EntryOffset(int position)
{
    // Positions count from 1: position 1 is FIRST_ENTRY itself, position 3 lies two pointers
    // further.
    return FIRST_ENTRY + (position - 1) * sizeof(PFN_VEKHOSTENTRY);
}

// The header's checks make sure the entries stand one pointer apart, so
// that an entry can be reached by its position.

template <int Position>
intptr_t UnusedHostEntry()
{
    // The position is a template argument because the call passes none; each stub is thus a
    // function of its own. A hook replaces the message, and the plugin gets 0 either way.
    if (g_pfnUnprovidedEntryHook)
    {
        g_pfnUnprovidedEntryHook(Position);
        return 0;
    }
    fprintf(stderr, "vekhost: a plugin called host entry %d, which vekhost does not provide\n", Position);
    return 0;
}

template <int... Index>
void FillUnused(_VEKFuncTable_1& t, std::integer_sequence<int, Index...>)
{
    // Index runs from 0, so 0 gives the stub for position 1 and 97 the one for position 98.
    const PFN_VEKHOSTENTRY entries[] = {&UnusedHostEntry<Index + 1>...};
    for (size_t i = 0; i < sizeof entries / sizeof entries[0]; i++)
        memcpy(reinterpret_cast<char*>(&t) + EntryOffset(i + 1), &entries[i], sizeof entries[i]);
}

} // namespace

void BuildFuncTable(_VEKFuncTable_1& t)
{
    t = _VEKFuncTable_1();
    t.m_nSize = sizeof(_VEKFuncTable_1);
    // Must come before the assignments below, or the stubs could overwrite the real functions.
    FillUnused(t, std::make_integer_sequence<int, 98>());
    t.m_pfnMessageBox = HostMessageBox;
    t.m_pfnFileDialog = HostFileDialog;
    t.m_pfnSysPrintf = HostSysPrintf;
    t.m_pfnGetFileTypeRegistry = HostGetFileTypeRegistry;
    t.m_pfnReadProjectKey = HostReadProjectKey;
}

void SetUnprovidedEntryHook(PFN_UNPROVIDEDENTRYHOOK hook)
{
    g_pfnUnprovidedEntryHook = hook;
}
