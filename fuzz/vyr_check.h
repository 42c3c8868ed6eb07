#ifndef VYR_CHECK_H
#define VYR_CHECK_H

#include <stddef.h>

#include <vector>

#include "vyr_expect.h"
#include "vyrlib.h"

// Checks of a record's state after a load. Each returns null when the record
// is as it must be, or what is wrong with it.

// Every field zero, false or null.
const char* vyr_check_empty(const vyr_t& vyr);

// The record holds exactly the file's bytes in the expected layout, every
// field where the layout puts it, and the nodes fill the buffer exactly.
const char* vyr_check_loaded(const vyr_t& vyr, const unsigned char* data, size_t length, const vyrexpect_t& expect);

// A record and a copy of its buffer, to tell later whether it changed.
typedef struct vyrsnapshot_s
{
    vyr_t record;
    std::vector<unsigned char> bytes;
} vyrsnapshot_t;

vyrsnapshot_t vyr_snapshot(const vyr_t& vyr);
const char* vyr_check_unchanged(const vyr_t& vyr, const vyrsnapshot_t& before);

#endif
