/*
 * Predicts a load's outcome from the file's length and a few little-endian integers. vyr_expect
 * settles length, version and layout in that order, and the first version-3 layout whose count
 * fits is final: failing its other tests means an empty record, not a try at the next layout.
 */
#include "vyr_expect.h"

namespace
{

const size_t NODE_SIZE = 20;

int64_t int32_at(const unsigned char* data, size_t offset)
{
    uint32_t value = (uint32_t)data[offset] | (uint32_t)data[offset + 1] << 8 | (uint32_t)data[offset + 2] << 16 |
                     (uint32_t)data[offset + 3] << 24;
    return (int32_t)value;
}

// The stored count names exactly the whole nodes after the header.
bool count_fits(size_t length, size_t headersize, int64_t count)
{
    // The division rounds down: 179 bytes after a 76-byte header give 5 nodes with 3 bytes over,
    // which whole_nodes then refuses.
    return (int64_t)((length - headersize) / NODE_SIZE) == count;
}

bool whole_nodes(size_t length, size_t headersize)
{
    return (length - headersize) % NODE_SIZE == 0;
}

vyrexpect_t outcome(bool loaded, int32_t headersize, bool v3hack)
{
    if (!loaded)
        return {VYR_EMPTY, 0, false};
    return {VYR_LOADED, headersize, v3hack};
}

} // namespace

vyrexpect_t vyr_expect(const unsigned char* data, size_t length)
{
    // More than 76 bytes also makes the count at offset 72 readable.
    if (length <= 76 || length >= 4294967295u)
        return {VYR_KEPT, 0, false};
    int64_t version = int32_at(data, 0);
    if (version == 2)
        return outcome(count_fits(length, 76, int32_at(data, 72)) && whole_nodes(length, 76), 76, false);
    if (version != 3 || length <= 88)
        return {VYR_EMPTY, 0, false};
    // The unfixed layout is tried first, whatever the fixed test would say.
    if (count_fits(length, 88, int32_at(data, 84)))
        return outcome(int32_at(data, 68) == int32_at(data, 80) && whole_nodes(length, 88), 88, false);
    if (count_fits(length, 84, int32_at(data, 80)))
        return outcome(int32_at(data, 84) == 0 && whole_nodes(length, 84), 84, true);
    return {VYR_EMPTY, 0, false};
}
