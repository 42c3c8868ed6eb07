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

// What the loader checks, once a layout's count matches, before it takes a
// file for that layout.
enum EVyrLayoutCheck
{
    VYR_CHECK_NONE,
    // The second gravity equals the first.
    VYR_CHECK_GRAVITY2,
    // The first node is numbered 0.
    VYR_CHECK_NODE0
};

// One row per layout: everything the loader, the writer and vyrgen know of
// it. A version that several layouts carry is told apart by content: the
// loader tries its layouts in the table's order, takes the first whose count
// matches the file's length, prints its recognised line and runs its check.
// A new layout is a value of EVyrLayout and a row here; only a new kind of
// check also needs its case in the loader.
typedef struct vyrlayout_s
{
    // vyrgen's name for it, and its description in vyrgen's report.
    const char* name;
    const char* title;
    int32_t version;
    // Where its nodes begin, where its count lies, and which of the optional
    // fields it has.
    uint32_t headersize;
    uint32_t nodecountOffset;
    bool hasPmove;
    bool hasGravity2;
    // The record's v3hack flag: the count lies where gravity2 lies in the
    // unfixed layout.
    bool v3hack;
    // Printed when its count matches; unused by a version's only layout.
    const char* recognised;
    EVyrLayoutCheck check;
    // Printed when the check fails.
    const char* refusal;
} vyrlayout_t;

// Indexed by EVyrLayout. Within a version the longer header comes first.
const vyrlayout_t VYR_LAYOUTS[] = {
    {"v2", "version 2", 2, 76, 72, false, false, false, nullptr, VYR_CHECK_NONE, nullptr},
    {"v3-unfixed", "version 3 unfixed", 3, 88, 84, true, true, false, "vyrview: looks like an unfixed vyr v3\n",
     VYR_CHECK_GRAVITY2, "vyrview: gravity != gravity2, giving up!\n"},
    {"v3-fixed", "version 3 fixed", 3, 84, 80, true, false, true, "vyrview: looks like a fixed vyr v3\n",
     VYR_CHECK_NODE0, "vyrview: nodenum of node 0 not 0!, giving up!\n"},
};

const size_t VYR_LAYOUT_COUNT = sizeof(VYR_LAYOUTS) / sizeof(VYR_LAYOUTS[0]);

#endif
