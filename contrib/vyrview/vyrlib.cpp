#include "vyrlib.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vyrformat.h"

// The record's fields point straight into the file's bytes, which are
// little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "recordings are read in place on a little-endian host");

namespace
{

int32_t* field_at(const vyr_t* vyr, uint32_t offset)
{
    return reinterpret_cast<int32_t*>(vyr->buf + offset);
}

// Whether the bytes after the layout's header hold as many nodes as its count
// says, counting whole nodes only. The quotient stays below 2^31, so a
// negative count, taken as unsigned, never matches.
bool count_matches(const vyr_t* vyr, EVyrLayout layout)
{
    uint32_t nodes = (vyr->size - VYR_LAYOUTS[layout].headersize) / VYR_NODE_SIZE;
    return nodes == (uint32_t)*field_at(vyr, VYR_LAYOUTS[layout].nodecountOffset);
}

uint32_t shortest_header()
{
    uint32_t shortest = VYR_LAYOUTS[0].headersize;
    for (const vyrlayout_t& layout : VYR_LAYOUTS)
        if (layout.headersize < shortest)
            shortest = layout.headersize;
    return shortest;
}

// Reports the failure, closes the file and hands back the caller's result.
FILE* give_up(FILE* f, PFN_VYRPRINTF print, const char* message)
{
    print("%s", message);
    fclose(f);
    return nullptr;
}

// Hands the new buffer to the record, which must be empty.
bool take_buffer(vyr_t* vyr, unsigned char* buf, uint32_t size, PFN_VYRPRINTF print)
{
    if (!buf)
    {
        print("vyrview: couldn't allocate %u bytes\n", size);
        return false;
    }
    vyr->size = size;
    vyr->buf = buf;
    return true;
}

bool fread_all(vyr_t* vyr, FILE* f, PFN_VYRPRINTF print)
{
    if (fread(vyr->buf, 1, vyr->size, f) != vyr->size)
    {
        print("vyrview: couldn't read file\n");
        return false;
    }
    return true;
}

// Judges a recording's length before anything touches the record: prints
// it, then refuses one too short for the shortest header or too long for the
// record's 32-bit size. The length is printed as a long, the form a file's
// position takes, and compared in full.
bool judge_length(long shown, uint64_t length, PFN_VYRPRINTF print)
{
    print("vyrview: length %ld\n", shown);
    if (shown <= (long)shortest_header())
    {
        print("vyrview: file too short\n");
        return false;
    }
    if (length >= VYR_MAX_LENGTH)
    {
        print("vyrview: length >= MAX_UINT\n");
        return false;
    }
    return true;
}

// Opens the file and judges its length without touching the record. Returns
// the file positioned at its start, or null (the file closed) on failure.
FILE* open_recording(const char* filename, uint32_t* size, PFN_VYRPRINTF print)
{
    FILE* f = filename ? fopen(filename, "rb") : nullptr;
    if (!f)
    {
        print("vyrview: fopen failed\n");
        return nullptr;
    }
    if (fseek(f, 0, SEEK_END) != 0)
        return give_up(f, print, "vyrview: fseek failed\n");
    long length = ftell(f);
    if (length == -1)
        return give_up(f, print, "vyrview: ftell failed\n");
    if (fseek(f, 0, SEEK_SET) != 0)
        return give_up(f, print, "vyrview: fseek failed\n");
    if (!judge_length(length, (unsigned long)length, print))
    {
        fclose(f);
        return nullptr;
    }
    *size = (uint32_t)length;
    return f;
}

// Drops the record's old content and reads the whole file into a new buffer
// with one request. A short read fails like an empty one, so that bytes never
// read are never taken for the file's content.
bool read_recording(vyr_t* vyr, FILE* f, uint32_t size, PFN_VYRPRINTF print)
{
    vyr_cleanup(vyr);
    return take_buffer(vyr, static_cast<unsigned char*>(malloc(size)), size, print) &&
           fread_all(vyr, f, print);
}

// Whether the file passes the layout's own check, made once its count
// matched.
bool passes_check(const vyr_t* vyr, const vyrlayout_t& layout)
{
    switch (layout.check)
    {
    case VYR_CHECK_GRAVITY2:
        return *vyr->gravity == *field_at(vyr, VYR_OFS_GRAVITY2);
    case VYR_CHECK_NODE0:
        return *field_at(vyr, layout.headersize + VYR_NODE_OFS_NUMBER) == 0;
    case VYR_CHECK_NONE:
        break;
    }
    return true;
}

// Among the layouts that carry the file's version, the first in the table
// whose count matches the file's length is checked and taken.
bool recognise_layout(const vyr_t* vyr, EVyrLayout* layout, PFN_VYRPRINTF print)
{
    for (size_t i = 0; i < VYR_LAYOUT_COUNT; i++)
    {
        const vyrlayout_t& row = VYR_LAYOUTS[i];
        if (row.version != *vyr->version || !count_matches(vyr, (EVyrLayout)i))
            continue;
        print("%s", row.recognised);
        if (!passes_check(vyr, row))
        {
            print("%s", row.refusal);
            return false;
        }
        *layout = (EVyrLayout)i;
        return true;
    }
    print("vyrview: malformed vyr v%d giving up\n", *vyr->version);
    return false;
}

// Finds the layout the file's version and content show. The file must be
// longer than every header its version may have before any count is read.
bool find_layout(const vyr_t* vyr, EVyrLayout* layout, PFN_VYRPRINTF print)
{
    size_t layouts = 0;
    uint32_t longest = 0;
    for (size_t i = 0; i < VYR_LAYOUT_COUNT; i++)
        if (VYR_LAYOUTS[i].version == *vyr->version)
        {
            if (layouts++ == 0)
                *layout = (EVyrLayout)i;
            if (VYR_LAYOUTS[i].headersize > longest)
                longest = VYR_LAYOUTS[i].headersize;
        }
    if (layouts == 0)
    {
        print("vyrview: don't know how to load vyr version %d\n", *vyr->version);
        return false;
    }
    if (vyr->size <= longest)
    {
        print("vyrview: file too short to be a vyr v%d\n", *vyr->version);
        return false;
    }
    return layouts == 1 || recognise_layout(vyr, layout, print);
}

// Points the fields that depend on the layout into the buffer; those the
// layout lacks stay null.
void take_fields(vyr_t* vyr, EVyrLayout layout)
{
    const vyrlayout_t& fields = VYR_LAYOUTS[layout];
    vyr->headersize = fields.headersize;
    vyr->v3hack = fields.v3hack;
    if (fields.hasPmove)
    {
        vyr->pmove_fixed = field_at(vyr, VYR_OFS_PMOVE_FIXED);
        vyr->pmove_msec = field_at(vyr, VYR_OFS_PMOVE_MSEC);
    }
    if (fields.hasGravity2)
        vyr->gravity2 = field_at(vyr, VYR_OFS_GRAVITY2);
    vyr->nodecount = field_at(vyr, fields.nodecountOffset);
    vyr->nodes = vyr->buf + fields.headersize;
}

// Points the record's fields into the buffer by the layout the content shows,
// and checks that the nodes fill the rest of the file exactly.
bool take_layout(vyr_t* vyr, PFN_VYRPRINTF print)
{
    vyr->version = field_at(vyr, VYR_OFS_VERSION);
    print("vyrview: loaded vyr_version %d\n", *vyr->version);
    vyr->mapname = reinterpret_cast<char*>(vyr->buf + VYR_OFS_MAPNAME);
    vyr->gravity = field_at(vyr, VYR_OFS_GRAVITY);
    vyr->nodesize = VYR_NODE_SIZE;
    EVyrLayout layout;
    if (!find_layout(vyr, &layout, print))
        return false;
    take_fields(vyr, layout);
    if (!count_matches(vyr, layout))
    {
        print("vyrview: file size / number of nodes doesn't match\n");
        return false;
    }
    if ((vyr->size - (uint32_t)vyr->headersize) % (uint32_t)vyr->nodesize != 0)
    {
        print("vyrview: file doesn't have a whole number of nodes\n");
        return false;
    }
    return true;
}

// Prints the label, then the value or "(undef) " for a field the layout lacks.
void dump_field(const char* label, const int32_t* value, PFN_VYRPRINTF print)
{
    print("%s", label);
    if (value)
        print("%d ", *value);
    else
        print("(undef) ");
}

// Judges the bytes now in the record's buffer; on success prints the record,
// on failure empties it.
bool finish_load(vyr_t* vyr, bool filled, PFN_VYRPRINTF print)
{
    if (!filled || !take_layout(vyr, print))
    {
        vyr_cleanup(vyr);
        return false;
    }
    vyr_dump(vyr, print);
    return true;
}

} // namespace

qboolean vyr_load(vyr_t* vyr, const char* filename, PFN_VYRPRINTF print)
{
    uint32_t size;
    FILE* f = open_recording(filename, &size, print);
    if (!f)
        return false;
    bool read = read_recording(vyr, f, size, print);
    fclose(f);
    return finish_load(vyr, read, print);
}

qboolean vyr_parse(vyr_t* vyr, const void* buf, size_t size, PFN_VYRPRINTF print)
{
    if (!buf)
        size = 0;
    // A size past LONG_MAX is shown as LONG_MAX; the test takes the size itself.
    if (!judge_length(size > (size_t)LONG_MAX ? LONG_MAX : (long)size, size, print))
        return false;
    // Copied before the old buffer goes, which the bytes may lie in.
    unsigned char* copy = static_cast<unsigned char*>(malloc(size));
    if (copy)
        memcpy(copy, buf, size);
    vyr_cleanup(vyr);
    return finish_load(vyr, take_buffer(vyr, copy, (uint32_t)size, print), print);
}

void vyr_dump(vyr_t* vyr, PFN_VYRPRINTF print)
{
    print("vyrview: vyr info\n");
    print("vyrview: size=%u ", vyr->size);
    print("headersize=%d ", vyr->headersize);
    print("nodesize=%d ", vyr->nodesize);
    print("v3hack=%s\n", vyr->v3hack ? "yes" : "no");
    dump_field("vyrview: version=", vyr->version, print);
    // The name ends at its first NUL but never runs past its field.
    print("mapname='%.*s' ", (int)VYR_MAPNAME_SIZE, vyr->mapname ? vyr->mapname : "(undef)");
    dump_field("gravity=", vyr->gravity, print);
    dump_field("pmove_fixed=", vyr->pmove_fixed, print);
    dump_field("pmove_msec=", vyr->pmove_msec, print);
    dump_field("gravity2=", vyr->gravity2, print);
    dump_field("nodecount=", vyr->nodecount, print);
    print("\n");
}

void vyr_cleanup(vyr_t* vyr)
{
    free(vyr->buf);
    memset(vyr, 0, sizeof(*vyr));
}
