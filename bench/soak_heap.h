#ifndef SOAK_HEAP_H
#define SOAK_HEAP_H

#include <stddef.h>

// The C++ heap of the whole process, modules included: a soak program
// replaces the global operator new and delete, to which every module's
// allocations resolve, and counts each block and its chunk in malloc's heap.
typedef struct soakcxxheap_s
{
    size_t blocks;
    size_t bytes;
    size_t chunk_bytes;
} soakcxxheap_t;

soakcxxheap_t soak_cxx_heap();

#endif
