#include "vyrrecord.h"

#include <stdio.h>
#include <string.h>

namespace
{

const size_t MAPNAME_SIZE = 64;
const size_t NODE_SIZE = 20;

void put_u32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back((unsigned char)(value >> shift));
}

void put_i32(std::vector<unsigned char>& out, int32_t value)
{
    put_u32(out, (uint32_t)value);
}

void put_float(std::vector<unsigned char>& out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    put_u32(out, bits);
}

void put_header(std::vector<unsigned char>& out, const vyrrecord_t& rec)
{
    int32_t count = rec.nodecount.value_or((int32_t)rec.positions.size());
    put_i32(out, rec.version.value_or(rec.layout == VYR_V2 ? 2 : 3));
    std::string name = rec.mapname.substr(0, MAPNAME_SIZE);
    out.insert(out.end(), name.begin(), name.end());
    out.resize(out.size() + MAPNAME_SIZE - name.size(), 0);
    put_i32(out, rec.gravity);
    if (rec.layout == VYR_V2)
    {
        put_i32(out, count);
        return;
    }
    put_i32(out, rec.pmove_fixed);
    put_i32(out, rec.pmove_msec);
    if (rec.layout == VYR_V3_UNFIXED)
        put_i32(out, rec.gravity2);
    put_i32(out, count);
}

} // namespace

size_t vyr_record_header_size(EVyrLayout layout)
{
    switch (layout)
    {
    case VYR_V2:
        return 76;
    case VYR_V3_UNFIXED:
        return 88;
    case VYR_V3_FIXED:
        return 84;
    }
    return 0;
}

std::vector<unsigned char> vyr_record_bytes(const vyrrecord_t& rec)
{
    std::vector<unsigned char> out;
    out.reserve(vyr_record_header_size(rec.layout) + NODE_SIZE * rec.positions.size() + rec.extra_bytes);
    put_header(out, rec);
    for (size_t i = 0; i < rec.positions.size(); i++)
    {
        put_i32(out, i == 0 ? rec.node0_number.value_or(0) : (int32_t)i);
        put_float(out, rec.positions[i].x);
        put_float(out, rec.positions[i].y);
        put_float(out, rec.positions[i].z);
        put_u32(out, 0);
    }
    out.resize(out.size() + rec.extra_bytes, 0);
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
    return fclose(f) == 0 && written;
}
