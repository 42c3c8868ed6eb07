/*
 * Keeps running totals of live C++ blocks by sending the operators below through one pair of
 * functions over malloc and free. allocate adds a block's figures to the shared totals and release
 * takes the same figures off. The totals therefore come back to an earlier value once whatever was
 * allocated since is freed.
 */
#include "soak_heap.h"

#include <malloc.h>
#include <stdlib.h>

#include <new>

namespace
{

// Each block carries its requested size in front, kept 16-byte aligned.
const size_t HEADER = 16;

soakcxxheap_t g_heap;

// A block's whole chunk in malloc's heap: its usable size and the size word
// in front of it.
size_t chunk_of(void* base)
{
    // With 64-bit glibc, a 24-byte new asks malloc for 40 bytes, typically usable as 40, and
    // counts 48.
    return malloc_usable_size(base) + sizeof(size_t);
}

void* allocate(size_t size)
{
    unsigned char* base = static_cast<unsigned char*>(malloc(size + HEADER));
    if (!base)
        return nullptr;
    *reinterpret_cast<size_t*>(base) = size;
    g_heap.blocks++;
    g_heap.bytes += size;
    g_heap.chunk_bytes += chunk_of(base);
    return base + HEADER;
}

void* allocate_or_throw(size_t size)
{
    void* p = allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void release(void* p)
{
    // Deleting null is legal, and there is no header in front of it.
    if (!p)
        return;
    unsigned char* base = static_cast<unsigned char*>(p) - HEADER;
    g_heap.blocks--;
    g_heap.bytes -= *reinterpret_cast<size_t*>(base);
    // Must come before free, as the chunk may not be queried afterwards.
    g_heap.chunk_bytes -= chunk_of(base);
    free(base);
}

} // namespace

soakcxxheap_t soak_cxx_heap()
{
    return g_heap;
}

void* operator new(size_t size)
{
    return allocate_or_throw(size);
}

void* operator new[](size_t size)
{
    return allocate_or_throw(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* p) noexcept
{
    release(p);
}

void operator delete[](void* p) noexcept
{
    release(p);
}

void operator delete(void* p, size_t) noexcept
{
    release(p);
}

void operator delete[](void* p, size_t) noexcept
{
    release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
