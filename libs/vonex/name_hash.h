#ifndef VONEX_NAME_HASH_H
#define VONEX_NAME_HASH_H

#include <stdint.h>

// A 32-bit hash of an API's major name alone (minor null), or of its major
// and minor names with a zero byte between them, as the indexes file names:
// never zero. Two names may share a hash, so whoever finds an entry by it
// compares the names themselves.
uint32_t Vnx_NameHash(const char* major, const char* minor);

#endif
