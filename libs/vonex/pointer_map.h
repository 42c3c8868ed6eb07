/*
 * Lets pointers serve as keys of the integer-keyed map by passing on their addresses; nothing is
 * read through a key, so the object it points to need not exist any more.
 */
#ifndef VONEX_POINTER_MAP_H
#define VONEX_POINTER_MAP_H

#include <stdint.h>

#include "key_map.h"

// The same map keyed by pointers other than null.
template <class Key, class Value> class CVnxPointerMap
{
public:
    const Value* Find(const Key* pKey) const { return mMap.Find(Bits(pKey)); }
    Value* Find(const Key* pKey) { return mMap.Find(Bits(pKey)); }
    void Prefetch(const Key* pKey) const { mMap.Prefetch(Bits(pKey)); }
    void Reserve(size_t count) { mMap.Reserve(count); }
    std::pair<Value*, bool> Insert(const Key* pKey) { return mMap.Insert(Bits(pKey)); }
    void Erase(const Key* pKey) { mMap.Erase(Bits(pKey)); }
    Value Take(const Key* pKey) { return mMap.Take(Bits(pKey)); }
    size_t Size() const { return mMap.Size(); }

private:
    // Distinct addresses stay distinct keys, while null would become key 0.
    static uint64_t Bits(const Key* pKey) { return (uint64_t)(uintptr_t)pKey; }

    CVnxKeyMap<Value> mMap;
};

#endif
