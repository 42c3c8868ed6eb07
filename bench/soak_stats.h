#ifndef SOAK_STATS_H
#define SOAK_STATS_H

#include <stddef.h>

#include "soak_heap.h"

// What a soak run watches: the process's resident memory, the heap in use
// as malloc counts it and the C++ blocks within it, and the open file
// descriptors.
typedef struct soakstats_s
{
    size_t rss_kib;
    size_t heap_bytes;
    soakcxxheap_t cxx;
    int open_fds;
} soakstats_t;

// C++ blocks that the design keeps allocated on purpose during the rounds
// after the first, and what they are.
typedef struct soakkept_s
{
    size_t blocks;
    size_t bytes;
    const char* what;
} soakkept_t;

// Restarts the program, once, with malloc's per-thread cache turned off:
// chunks held in that cache count as in use, which would blur the heap
// figure by whatever the cache happens to hold. Call first thing in main.
void soak_exact_heap(char** argv);

soakstats_t soak_measure();

// Prints the figures after the first round and at the end, and whether the
// end equals the first round: the open descriptors and the heap outside the
// C++ blocks exactly, the C++ blocks but for those kept on purpose, and,
// when nothing is kept, the resident memory within a page. Returns the exit
// status.
int soak_report(const char* name, long rounds, const soakstats_t& first, const soakstats_t& last,
                const soakkept_t& kept);

#endif
