/*
 * Reads the start of a recording for a fixed time a node, and falls back to the time the given
 * rate implies when the file is short, unreadable, of a layout without movement fields, or holds
 * no positive fixed time.
 */
#include "recordedrate.h"

#include <stdint.h>
#include <stdio.h>

#include "vyrformat.h"

namespace
{

int32_t LittleEndian(const unsigned char* bytes)
{
    return (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                     (uint32_t)bytes[3] << 24);
}

// Whether a layout of the version carries the movement fields; every layout
// that does holds them at the same offsets.
bool HasPmove(int32_t version)
{
    for (const vyrlayout_t& layout : VYR_LAYOUTS)
        if (layout.version == version && layout.hasPmove)
            return true;
    return false;
}

} // namespace

double RecordedNodeMs(const std::string& recording, double rate)
{
    // The rate must be above 0 for a finite result; 125 gives 8 ms.
    const double fallback = 1000.0 / rate;
    unsigned char header[VYR_OFS_PMOVE_MSEC + 4];
    FILE* file = fopen(recording.c_str(), "rb");
    if (!file)
        return fallback;
    bool read = fread(header, 1, sizeof header, file) == sizeof header;
    fclose(file);
    if (!read || !HasPmove(LittleEndian(header + VYR_OFS_VERSION)))
        return fallback;
    int32_t msec = LittleEndian(header + VYR_OFS_PMOVE_MSEC);
    return LittleEndian(header + VYR_OFS_PMOVE_FIXED) != 0 && msec > 0 ? msec : fallback;
}
