/*
 * Replaces operator new and delete over malloc and free, counting allocations but not frees.
 */
#include "alloc_count.h"

#include <stdlib.h>

#include <atomic>
#include <new>

namespace
{

std::atomic<size_t> g_allocations{0};

} // namespace

size_t CxxAllocations()
{
    return g_allocations;
}

void* operator new(size_t size)
{
    g_allocations++;
    // malloc(0) may return null, which would read as failure here.
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    free(p);
}

void operator delete(void* p, size_t) noexcept
{
    free(p);
}
