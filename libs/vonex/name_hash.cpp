#include "name_hash.h"

uint32_t Vnx_NameHash(const char* major, const char* minor)
{
    // FNV-1a, folded: names are short, and the maps mix the bits again.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char* p = major; *p; p++)
        hash = (hash ^ (unsigned char)*p) * 0x100000001B3ull;
    if (minor)
    {
        hash *= 0x100000001B3ull;
        for (const char* p = minor; *p; p++)
            hash = (hash ^ (unsigned char)*p) * 0x100000001B3ull;
    }
    uint32_t folded = (uint32_t)(hash ^ hash >> 32);
    return folded ? folded : 1;
}
