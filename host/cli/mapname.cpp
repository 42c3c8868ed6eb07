/*
 * Reads the map name from a recording's header alone, without loading the nodes, and gives an
 * empty text on any failure.
 */
#include "mapname.h"

#include <stdio.h>
#include <string.h>

#include "services/regularfile.h"
#include "vyrformat.h"

std::string RecordingMapName(const std::string& path)
{
    // A FIFO would block the open.
    FILE* file = IsOpenableFile(path) ? fopen(path.c_str(), "rb") : nullptr;
    if (!file)
        return "";
    unsigned char header[VYR_OFS_MAPNAME + VYR_MAPNAME_SIZE];
    size_t got = fread(header, 1, sizeof header, file);
    fclose(file);
    if (got < sizeof header)
        return "";
    int32_t version = (int32_t)(header[0] | header[1] << 8 | header[2] << 16 | (uint32_t)header[3] << 24);
    bool known = false;
    for (const vyrlayout_t& layout : VYR_LAYOUTS)
        known = known || layout.version == version;
    if (!known)
        return "";
    const char* name = reinterpret_cast<const char*>(header + VYR_OFS_MAPNAME);
    // A name may fill its field with no closing zero, so the search for the end stops at the
    // field's size.
    return std::string(name, strnlen(name, VYR_MAPNAME_SIZE));
}
