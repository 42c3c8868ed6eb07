#ifndef BENCH_ALLOC_COUNT_H
#define BENCH_ALLOC_COUNT_H

#include <stddef.h>

// How many C++ allocations the process has made so far: the program that
// links alloc_count.cpp replaces the global operator new to count them.
size_t CxxAllocations();

#endif
