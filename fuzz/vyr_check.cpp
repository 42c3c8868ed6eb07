/*
 * Judges a vyr_t after a load and returns the first mismatch as text. vyr_check_loaded goes from
 * the buffer to the layout, the field positions and the node count, each step relying on the ones
 * before it. The empty and unchanged checks share same_record, and the unchanged check needs a
 * vyr_snapshot taken before the load.
 */
#include "vyr_check.h"

#include <string.h>

namespace
{

const int32_t NODE_SIZE = 20;
const size_t MAPNAME_SIZE = 64;

// The field lies wholly inside the buffer, at the layout's offset.
bool at(const vyr_t& vyr, const void* field, size_t offset, size_t width)
{
    return field == vyr.buf + offset && offset + width <= vyr.size;
}

// Compares the pointers themselves, not what they point at: equal bytes in a buffer at another
// address count as a difference.
bool same_record(const vyr_t& a, const vyr_t& b)
{
    return a.size == b.size && a.headersize == b.headersize && a.nodesize == b.nodesize && a.v3hack == b.v3hack &&
           a.version == b.version && a.mapname == b.mapname && a.gravity == b.gravity &&
           a.pmove_fixed == b.pmove_fixed && a.pmove_msec == b.pmove_msec && a.gravity2 == b.gravity2 &&
           a.nodecount == b.nodecount && a.nodes == b.nodes && a.buf == b.buf;
}

const char* check_layout_fields(const vyr_t& vyr, const vyrexpect_t& expect)
{
    // A header of 76 bytes means version 2; the version-3 layouts have 84 or 88 and are told apart
    // by v3hack.
    if (expect.headersize == 76)
    {
        if (vyr.pmove_fixed || vyr.pmove_msec || vyr.gravity2)
            return "a version-2 record has a version-3 field";
        return at(vyr, vyr.nodecount, 72, 4) ? nullptr : "the version-2 count is misplaced";
    }
    if (!at(vyr, vyr.pmove_fixed, 72, 4) || !at(vyr, vyr.pmove_msec, 76, 4))
        return "a version-3 setting is misplaced";
    if (expect.v3hack)
    {
        if (vyr.gravity2)
            return "a fixed-layout record has gravity2";
        return at(vyr, vyr.nodecount, 80, 4) ? nullptr : "the fixed-layout count is misplaced";
    }
    if (!at(vyr, vyr.gravity2, 80, 4))
        return "the unfixed-layout gravity2 is misplaced";
    return at(vyr, vyr.nodecount, 84, 4) ? nullptr : "the unfixed-layout count is misplaced";
}

} // namespace

const char* vyr_check_empty(const vyr_t& vyr)
{
    vyr_t empty;
    memset(&empty, 0, sizeof(empty));
    return same_record(vyr, empty) ? nullptr : "a refused file left the record not empty";
}

const char* vyr_check_loaded(const vyr_t& vyr, const unsigned char* data, size_t length, const vyrexpect_t& expect)
{
    // Must come first, since the memcmp below reads length bytes from the buffer.
    if (!vyr.buf || vyr.size != length)
        return "the loaded record's buffer is not the file's length";
    if (memcmp(vyr.buf, data, length) != 0)
        return "the loaded record's buffer differs from the file";
    if (vyr.headersize != expect.headersize || vyr.v3hack != expect.v3hack || vyr.nodesize != NODE_SIZE)
        return "the file was taken for the wrong layout";
    if (!at(vyr, vyr.version, 0, 4) || !at(vyr, vyr.mapname, 4, MAPNAME_SIZE) || !at(vyr, vyr.gravity, 68, 4))
        return "a common header field is misplaced";
    if (const char* problem = check_layout_fields(vyr, expect))
        return problem;
    // The count may be read only now that its place in the buffer is proven. The product is taken
    // in 64 bits because a large count times 20 would overflow 32; 116 bytes with a 76-byte header
    // leave 40, which is 2 nodes.
    if (*vyr.nodecount < 1 || (int64_t)vyr.size - vyr.headersize != (int64_t)NODE_SIZE * *vyr.nodecount)
        return "the nodes do not fill the buffer exactly";
    if (vyr.nodes != vyr.buf + vyr.headersize)
        return "the nodes do not follow the header";
    return nullptr;
}

vyrsnapshot_t vyr_snapshot(const vyr_t& vyr)
{
    vyrsnapshot_t snapshot;
    // The copied record still points at the live buffer, so the bytes are copied separately;
    // otherwise a change made in place would go unseen.
    snapshot.record = vyr;
    if (vyr.buf)
        snapshot.bytes.assign(vyr.buf, vyr.buf + vyr.size);
    return snapshot;
}

const char* vyr_check_unchanged(const vyr_t& vyr, const vyrsnapshot_t& before)
{
    // Equal records have equal sizes, so the memcmp below stays within the snapshot's bytes.
    if (!same_record(vyr, before.record))
        return "a file refused before reading changed the record";
    if (vyr.buf && memcmp(vyr.buf, before.bytes.data(), vyr.size) != 0)
        return "a file refused before reading changed the recording's bytes";
    return nullptr;
}
