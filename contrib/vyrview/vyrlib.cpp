#include "vyrlib.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugin.h"

// The record's fields point straight into the file's bytes, which are
// little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "recordings are read in place on a little-endian host");

namespace
{

const int32_t NODE_SIZE = 20;
const int32_t V2_HEADER_SIZE = 76;
const int32_t UNFIXED_HEADER_SIZE = 88;
const int32_t FIXED_HEADER_SIZE = 84;

// File offsets of the header fields; the version-3 layouts differ from 80 on.
const uint32_t OFS_MAPNAME = 4;
const uint32_t OFS_GRAVITY = 68;
const uint32_t OFS_V2_NODECOUNT = 72;
const uint32_t OFS_PMOVE_FIXED = 72;
const uint32_t OFS_PMOVE_MSEC = 76;
const uint32_t OFS_GRAVITY2 = 80;
const uint32_t OFS_FIXED_NODECOUNT = 80;
const uint32_t OFS_UNFIXED_NODECOUNT = 84;
const uint32_t OFS_FIXED_NODE0_NUMBER = 84;

// Every accepted length stays below the largest value of the record's 32-bit
// size.
const unsigned long MAX_UINT = 4294967295ul;

int32_t* field_at(const vyr_t* vyr, uint32_t offset)
{
    return reinterpret_cast<int32_t*>(vyr->buf + offset);
}

// Whether the bytes after a header of this size hold as many nodes as the
// stored count says, counting whole nodes only. The quotient stays below 2^31,
// so a negative count, taken as unsigned, never matches.
bool count_matches(const vyr_t* vyr, int32_t headersize, const int32_t* count)
{
    uint32_t nodes = (vyr->size - (uint32_t)headersize) / (uint32_t)vyr->nodesize;
    return nodes == (uint32_t)*count;
}

FILE* give_up(FILE* f, const char* message)
{
    g_FuncTable.m_pfnSysPrintf(message);
    fclose(f);
    return nullptr;
}

// Opens the file and judges its length without touching the record. Returns
// the file positioned at its start, or null (the file closed) on failure.
FILE* open_recording(const char* filename, uint32_t* size)
{
    FILE* f = filename ? fopen(filename, "rb") : nullptr;
    if (!f)
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: fopen failed\n");
        return nullptr;
    }
    if (fseek(f, 0, SEEK_END) != 0)
        return give_up(f, "vyrview: fseek failed\n");
    long length = ftell(f);
    if (length == -1)
        return give_up(f, "vyrview: ftell failed\n");
    if (fseek(f, 0, SEEK_SET) != 0)
        return give_up(f, "vyrview: fseek failed\n");
    g_FuncTable.m_pfnSysPrintf("vyrview: length %ld\n", length);
    if (length <= V2_HEADER_SIZE)
        return give_up(f, "vyrview: file too short\n");
    if ((unsigned long)length >= MAX_UINT)
        return give_up(f, "vyrview: length >= MAX_UINT\n");
    *size = (uint32_t)length;
    return f;
}

// Drops the record's old content and reads the whole file into a new buffer
// with one request. A short read fails like an empty one, so that bytes never
// read are never taken for the file's content.
bool read_recording(vyr_t* vyr, FILE* f, uint32_t size)
{
    vyr_cleanup(vyr);
    vyr->size = size;
    vyr->buf = static_cast<unsigned char*>(malloc(size));
    if (!vyr->buf)
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: couldn't allocate %u bytes\n", size);
        return false;
    }
    if (fread(vyr->buf, 1, size, f) != size)
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: couldn't read file\n");
        return false;
    }
    return true;
}

// Both version-3 layouts carry 3; the file's length tells them apart, and the
// unfixed layout is tried first.
bool take_v3_layout(vyr_t* vyr)
{
    if (vyr->size <= (uint32_t)UNFIXED_HEADER_SIZE)
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: file too short to be a vyr v3\n");
        return false;
    }
    vyr->pmove_fixed = field_at(vyr, OFS_PMOVE_FIXED);
    vyr->pmove_msec = field_at(vyr, OFS_PMOVE_MSEC);
    vyr->gravity2 = field_at(vyr, OFS_GRAVITY2);
    vyr->nodecount = field_at(vyr, OFS_UNFIXED_NODECOUNT);
    if (count_matches(vyr, UNFIXED_HEADER_SIZE, field_at(vyr, OFS_UNFIXED_NODECOUNT)))
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: looks like an unfixed vyr v3\n");
        if (*vyr->gravity != *vyr->gravity2)
        {
            g_FuncTable.m_pfnSysPrintf("vyrview: gravity != gravity2, giving up!\n");
            return false;
        }
        vyr->headersize = UNFIXED_HEADER_SIZE;
        return true;
    }
    if (count_matches(vyr, FIXED_HEADER_SIZE, field_at(vyr, OFS_FIXED_NODECOUNT)))
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: looks like a fixed vyr v3\n");
        if (*field_at(vyr, OFS_FIXED_NODE0_NUMBER) != 0)
        {
            g_FuncTable.m_pfnSysPrintf("vyrview: nodenum of node 0 not 0!, giving up!\n");
            return false;
        }
        vyr->nodecount = field_at(vyr, OFS_FIXED_NODECOUNT);
        vyr->gravity2 = nullptr;
        vyr->headersize = FIXED_HEADER_SIZE;
        vyr->v3hack = true;
        return true;
    }
    g_FuncTable.m_pfnSysPrintf("vyrview: malformed vyr v3 giving up\n");
    return false;
}

// Points the record's fields into the buffer by the layout the content shows,
// and checks that the nodes fill the rest of the file exactly.
bool take_layout(vyr_t* vyr)
{
    vyr->version = field_at(vyr, 0);
    g_FuncTable.m_pfnSysPrintf("vyrview: loaded vyr_version %d\n", *vyr->version);
    vyr->mapname = reinterpret_cast<char*>(vyr->buf + OFS_MAPNAME);
    vyr->gravity = field_at(vyr, OFS_GRAVITY);
    vyr->nodesize = NODE_SIZE;
    if (*vyr->version == 2)
    {
        vyr->nodecount = field_at(vyr, OFS_V2_NODECOUNT);
        vyr->headersize = V2_HEADER_SIZE;
    }
    else if (*vyr->version == 3)
    {
        if (!take_v3_layout(vyr))
            return false;
    }
    else
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: don't know how to load vyr version %d\n", *vyr->version);
        return false;
    }
    vyr->nodes = vyr->buf + vyr->headersize;
    if (!count_matches(vyr, vyr->headersize, vyr->nodecount))
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: file size / number of nodes doesn't match\n");
        return false;
    }
    if ((vyr->size - (uint32_t)vyr->headersize) % (uint32_t)vyr->nodesize != 0)
    {
        g_FuncTable.m_pfnSysPrintf("vyrview: file doesn't have a whole number of nodes\n");
        return false;
    }
    return true;
}

void dump_field(const char* label, const int32_t* value)
{
    g_FuncTable.m_pfnSysPrintf(label);
    if (value)
        g_FuncTable.m_pfnSysPrintf("%d ", *value);
    else
        g_FuncTable.m_pfnSysPrintf("(undef) ");
}

} // namespace

qboolean vyr_load(vyr_t* vyr, const char* filename)
{
    uint32_t size;
    FILE* f = open_recording(filename, &size);
    if (!f)
        return false;
    bool read = read_recording(vyr, f, size);
    fclose(f);
    if (!read || !take_layout(vyr))
    {
        vyr_cleanup(vyr);
        return false;
    }
    vyr_dump(vyr);
    return true;
}

void vyr_dump(vyr_t* vyr)
{
    g_FuncTable.m_pfnSysPrintf("vyrview: vyr info\n");
    g_FuncTable.m_pfnSysPrintf("vyrview: size=%u ", vyr->size);
    g_FuncTable.m_pfnSysPrintf("headersize=%d ", vyr->headersize);
    g_FuncTable.m_pfnSysPrintf("nodesize=%d ", vyr->nodesize);
    g_FuncTable.m_pfnSysPrintf("v3hack=%s\n", vyr->v3hack ? "yes" : "no");
    dump_field("vyrview: version=", vyr->version);
    // The name ends at its first NUL but never runs past its 64-byte field.
    g_FuncTable.m_pfnSysPrintf("mapname='%.64s' ", vyr->mapname ? vyr->mapname : "(undef)");
    dump_field("gravity=", vyr->gravity);
    dump_field("pmove_fixed=", vyr->pmove_fixed);
    dump_field("pmove_msec=", vyr->pmove_msec);
    dump_field("gravity2=", vyr->gravity2);
    dump_field("nodecount=", vyr->nodecount);
    g_FuncTable.m_pfnSysPrintf("\n");
}

void vyr_cleanup(vyr_t* vyr)
{
    free(vyr->buf);
    memset(vyr, 0, sizeof(*vyr));
}
