#ifndef SOAK_STATS_H
#define SOAK_STATS_H

#include <stddef.h>

// What a soak run watches: the process's resident memory, the heap in use
// as malloc counts it, and the open file descriptors.
typedef struct soakstats_s
{
    size_t rss_kib;
    size_t heap_bytes;
    int open_fds;
} soakstats_t;

// Restarts the program, once, with malloc's per-thread cache turned off:
// chunks held in that cache count as in use, which would blur the heap
// figure by whatever the cache happens to hold. Call first thing in main.
void soak_exact_heap(char** argv);

soakstats_t soak_measure();

// Prints the figures after the first round and at the end, and whether the
// end equals the first round: the heap and the descriptors exactly, the
// resident memory within one page of growth. Returns the exit status.
int soak_report(const char* name, long rounds, const soakstats_t& first, const soakstats_t& last);

#endif
