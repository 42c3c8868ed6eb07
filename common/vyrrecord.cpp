/*
 * Builds a binary record in memory, a header followed by one fixed-size node per position, and
 * writes it to a file. The buffer is sized and zeroed first; the put helpers then store at byte
 * offsets without bounds checks, so fields the layout lacks stay zero. Optional values replace the
 * derived ones, so a record can contradict its own contents.
 */
#include "vyrrecord.h"

#include <stdio.h>
#include <string.h>

namespace
{

void put_u32(std::vector<unsigned char>& out, size_t offset, uint32_t value)
{
    // Least significant byte first on any host: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; i++)
        out[offset + i] = (unsigned char)(value >> (8 * i));
}

void put_i32(std::vector<unsigned char>& out, size_t offset, int32_t value)
{
    put_u32(out, offset, (uint32_t)value);
}

void put_float(std::vector<unsigned char>& out, size_t offset, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    put_u32(out, offset, bits);
}

// Fills the header's fields into the zeroed bytes before the first node.
void put_header(std::vector<unsigned char>& out, const vyrrecord_t& rec)
{
    const vyrlayout_t& layout = VYR_LAYOUTS[rec.layout];
    put_i32(out, VYR_OFS_VERSION, rec.version.value_or(layout.version));
    // A name that fills the field gets no terminating zero; a shorter one is ended by the zeroed
    // buffer.
    std::string name = rec.mapname.substr(0, VYR_MAPNAME_SIZE);
    memcpy(out.data() + VYR_OFS_MAPNAME, name.data(), name.size());
    put_i32(out, VYR_OFS_GRAVITY, rec.gravity);
    if (layout.hasPmove)
    {
        put_i32(out, VYR_OFS_PMOVE_FIXED, rec.pmove_fixed);
        put_i32(out, VYR_OFS_PMOVE_MSEC, rec.pmove_msec);
    }
    if (layout.hasGravity2)
        put_i32(out, VYR_OFS_GRAVITY2, rec.gravity2);
    // An explicit count changes this field only, not how many nodes follow.
    put_i32(out, layout.nodecountOffset, rec.nodecount.value_or((int32_t)rec.positions.size()));
}

} // namespace

size_t vyr_record_header_size(EVyrLayout layout)
{
    return VYR_LAYOUTS[layout].headersize;
}

std::vector<unsigned char> vyr_record_bytes(const vyrrecord_t& rec)
{
    size_t header = vyr_record_header_size(rec.layout);
    std::vector<unsigned char> out(header + VYR_NODE_SIZE * rec.positions.size() + rec.extra_bytes, 0);
    put_header(out, rec);
    for (size_t i = 0; i < rec.positions.size(); i++)
    {
        size_t node = header + VYR_NODE_SIZE * i;
        put_i32(out, node + VYR_NODE_OFS_NUMBER, i == 0 ? rec.node0_number.value_or(0) : (int32_t)i);
        put_float(out, node + VYR_NODE_OFS_POSITION, rec.positions[i].x);
        put_float(out, node + VYR_NODE_OFS_POSITION + sizeof(float), rec.positions[i].y);
        put_float(out, node + VYR_NODE_OFS_POSITION + 2 * sizeof(float), rec.positions[i].z);
    }
    // Cutting comes last and only shrinks, so it can end inside a node or the header.
    if (rec.truncate_to && *rec.truncate_to < out.size())
        out.resize(*rec.truncate_to);
    return out;
}

bool vyr_record_write(const vyrrecord_t& rec, const char* path)
{
    std::vector<unsigned char> bytes = vyr_record_bytes(rec);
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write; its result also reports
    // buffered data that failed to flush.
    return fclose(f) == 0 && written;
}
