#ifndef VONEX_NAME_HASH_H
#define VONEX_NAME_HASH_H

#include <stdint.h>

// A 32-bit hash of an API's major name alone (minor null), or of its major
// and minor names with a zero byte between them, as the indexes file names:
// never zero. Two names may share a hash, so whoever finds an entry by it
// compares the names themselves.
uint32_t Vnx_NameHash(const char* major, const char* minor);

// The same hashes of one major name with several minor names, the major
// name read once.
class CVnxNameHasher
{
public:
    explicit CVnxNameHasher(const char* major);
    // Vnx_NameHash(major, nullptr).
    uint32_t Major() const;
    // Vnx_NameHash(major, minor).
    uint32_t With(const char* minor) const;

private:
    uint64_t mMajor;
};

// The hashes of the index buckets where a requirement's providers stand: for
// the minor name "*", the major name's alone; for any other, the major and
// minor names', and then those of the major name with the minor "*". Zero:
// no bucket.
struct VnxLookupHashes
{
    uint32_t first;
    uint32_t second;
};

#endif
