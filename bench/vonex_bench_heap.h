#ifndef VONEX_BENCH_HEAP_H
#define VONEX_BENCH_HEAP_H

#include <stddef.h>

#include <functional>
#include <vector>

// Runs body in a child process of its own and hands back the numbers it
// wrote (empty when the child failed). The child starts from this process's
// heap as it is, takes heapBytes of fresh pages onto the heap's top and
// gives them back at once, so that what body allocates comes from untouched
// room already faulted in: no free lists left by earlier rounds, and no page
// faults in what it times. The benchmark's own process never builds a graph,
// so that the heap every child starts from stays the same.
std::vector<double> RunInFreshHeap(size_t heapBytes, const std::function<void(std::vector<double>&)>& body);

// The heap in use, in bytes, the blocks malloc maps on their own included.
double HeapInUse();

#endif
