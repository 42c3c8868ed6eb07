#ifndef VYRLIB_H
#define VYRLIB_H

#include <stddef.h>
#include <stdint.h>

#include "vektypes.h"

// A loaded Velotrace recording: the whole file in one owned buffer, and
// pointers to its fields inside that buffer. A null field pointer means the
// field is absent from the file's layout. The record is either empty (every
// field zero) or loaded, and then size - headersize == nodesize * *nodecount
// with *nodecount at least 1.
typedef struct vyr_s
{
    uint32_t size;
    int32_t headersize;
    int32_t nodesize;
    qboolean v3hack;
    int32_t* version;
    char* mapname;
    int32_t* gravity;
    int32_t* pmove_fixed;
    int32_t* pmove_msec;
    int32_t* gravity2;
    int32_t* nodecount;
    void* nodes;
    unsigned char* buf;
} vyr_t;

// Where the loader reports: a printf-style console that takes one call per
// message. The attribute has the compiler check each call's arguments against
// its format.
typedef void (*PFN_VYRPRINTF)(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads and checks the named file into the record, reporting each step
// through print. A failure before the file is read keeps the record as it
// was; a later failure leaves it empty.
qboolean vyr_load(vyr_t* vyr, const char* filename, PFN_VYRPRINTF print);

// Checks the size bytes at buf as the content of a recording file and loads
// a copy of them into the record, with the same checks, messages and outcomes
// as vyr_load of a file holding those bytes (the open, seek and read steps
// aside). A null buf is taken for no bytes.
qboolean vyr_parse(vyr_t* vyr, const void* buf, size_t size, PFN_VYRPRINTF print);

// Prints the record's header through print; an empty record too.
void vyr_dump(vyr_t* vyr, PFN_VYRPRINTF print);

// Releases the buffer and empties the record.
void vyr_cleanup(vyr_t* vyr);

#endif
