#include "name_hash.h"

// FNV-1a, folded: names are short, and the maps mix the bits again.
static const uint64_t FNV_BASIS = 0xCBF29CE484222325ull;
static const uint64_t FNV_PRIME = 0x100000001B3ull;

static uint64_t Mix(uint64_t hash, const char* text)
{
    for (const char* p = text; *p; p++)
        hash = (hash ^ (unsigned char)*p) * FNV_PRIME;
    return hash;
}

static uint32_t Fold(uint64_t hash)
{
    uint32_t folded = (uint32_t)(hash ^ hash >> 32);
    return folded ? folded : 1;
}

CVnxNameHasher::CVnxNameHasher(const char* major) : mMajor(Mix(FNV_BASIS, major))
{
}

uint32_t CVnxNameHasher::Major() const
{
    return Fold(mMajor);
}

uint32_t CVnxNameHasher::With(const char* minor) const
{
    // The zero byte between the names: xor with zero, then the prime.
    return Fold(Mix(mMajor * FNV_PRIME, minor));
}

uint32_t Vnx_NameHash(const char* major, const char* minor)
{
    CVnxNameHasher hasher(major);
    return minor ? hasher.With(minor) : hasher.Major();
}
