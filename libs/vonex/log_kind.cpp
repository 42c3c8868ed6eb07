#include <string.h>

#include "internal.h"

namespace
{

bool StartsWith(const char* format, const char* opening)
{
    return strncmp(format, opening, strlen(opening)) == 0;
}

// The loader's failure reports, which have no "ERROR: " in front: their
// texts are older than that convention, and hosts match them as they stand.
const char* const LOADER_FAILURES[] = {
    "dlopen '%s' failed\n  dlerror: '%s'\n",
    "dlsym '%s' failed on shared object '%s'\n  dlerror: '%s'\n",
    "Enumerate interfaces on '%s' returned NULL, unloading.\n",
    "'%s' invalid/not found\n",
};

// What continues a message: the loader's "  dlerror: ..." and "  the module
// and the server are incompatible", and the pending requirements DumpStack
// lists after a failed resolution.
const char* const DETAIL_OPENINGS[] = {"  ", "interface "};

} // namespace

EVnxLogKind Vnx_LogKindOf(const char* format)
{
    if (!format)
        return VNX_LOG_NOTE;
    if (StartsWith(format, "ERROR: "))
        return VNX_LOG_FAILURE;
    for (const char* failure : LOADER_FAILURES)
        if (strcmp(format, failure) == 0)
            return VNX_LOG_FAILURE;
    for (const char* opening : DETAIL_OPENINGS)
        if (StartsWith(format, opening))
            return VNX_LOG_DETAIL;
    return VNX_LOG_NOTE;
}
