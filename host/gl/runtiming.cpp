#include "runtiming.h"

#include <string.h>

#include "vyrformat.h"
#include "vyrlib.h"

namespace
{

// The loader reports each step; the host reads the file a second time for
// the colouring alone, where those lines would repeat the plugin's.
void Unheard(const char*, ...)
{
}

} // namespace

bool ReadRunTiming(const std::string& path, CRunTiming& timing)
{
    vyr_t vyr;
    memset(&vyr, 0, sizeof vyr);
    if (!vyr_load(&vyr, path.c_str(), Unheard))
        return false;
    const int32_t count = *vyr.nodecount;
    timing.numbers.resize((size_t)count);
    const unsigned char* node = static_cast<const unsigned char*>(vyr.nodes) + VYR_NODE_OFS_NUMBER;
    for (int32_t i = 0; i < count; i++, node += vyr.nodesize)
        memcpy(&timing.numbers[(size_t)i], node, sizeof(int32_t));
    timing.secondsPerNumber = 0;
    if (vyr.pmove_fixed && vyr.pmove_msec && *vyr.pmove_fixed != 0 && *vyr.pmove_msec > 0)
        timing.secondsPerNumber = *vyr.pmove_msec / 1000.0;
    vyr_cleanup(&vyr);
    return true;
}
