#ifndef VYRFORMAT_H
#define VYRFORMAT_H

#include <stddef.h>
#include <stdint.h>

// The Velotrace recording format, shared by the loader that reads it and the
// writer that makes recordings for vyrgen, the tests and the benchmarks: a
// header in one of three layouts, then fixed-size nodes up to the end of the
// file. Integers are 32-bit little-endian, positions 32-bit floats; offsets
// count bytes from the start of the file (of the node, for a node's fields).

// Where the header fields lie, in every layout that has them.
const uint32_t VYR_OFS_VERSION = 0;
const uint32_t VYR_OFS_MAPNAME = 4;
const uint32_t VYR_OFS_GRAVITY = 68;
const uint32_t VYR_OFS_PMOVE_FIXED = 72;
const uint32_t VYR_OFS_PMOVE_MSEC = 76;
const uint32_t VYR_OFS_GRAVITY2 = 80;

// The map name's field, NUL-padded; a name that fills it has no NUL.
const uint32_t VYR_MAPNAME_SIZE = 64;

// A node: its number, its position's x, y and z, then four bytes nothing reads.
const uint32_t VYR_NODE_SIZE = 20;
const uint32_t VYR_NODE_OFS_NUMBER = 0;
const uint32_t VYR_NODE_OFS_POSITION = 4;

// The largest value of a 32-bit size: every length the format holds is below it.
const unsigned long VYR_MAX_LENGTH = 4294967295ul;

enum EVyrLayout
{
    VYR_V2 = 0,
    VYR_V3_UNFIXED = 1,
    VYR_V3_FIXED = 2
};

// What sets a layout apart: the version it carries (both version-3 layouts
// carry 3), where its nodes begin, where its count lies, and which of the
// optional fields it has.
typedef struct vyrlayout_s
{
    int32_t version;
    uint32_t headersize;
    uint32_t nodecountOffset;
    bool hasPmove;
    bool hasGravity2;
} vyrlayout_t;

// Indexed by EVyrLayout.
const vyrlayout_t VYR_LAYOUTS[] = {
    {2, 76, 72, false, false},
    {3, 88, 84, true, true},
    {3, 84, 80, true, false},
};

const size_t VYR_LAYOUT_COUNT = sizeof(VYR_LAYOUTS) / sizeof(VYR_LAYOUTS[0]);

#endif
