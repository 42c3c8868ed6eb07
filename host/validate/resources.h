#ifndef VEKHOST_RESOURCES_H
#define VEKHOST_RESOURCES_H

#include <stddef.h>

#include <map>
#include <string>

// Bytes of heap this process has in use (the sanitizer's count when it
// runs under AddressSanitizer, built in or preloaded, whose allocator
// malloc's statistics miss); the freed blocks malloc keeps for the calling
// thread's reuse are not counted.
size_t HeapInUse();
// Whether HeapInUse follows the allocations: not when an allocator other
// than the C library's or the sanitizer's serves them (valgrind's).
bool HeapCountable();
// What one block of size bytes adds to HeapInUse.
size_t HeapCost(size_t size);

// Bytes of this process's memory resident in RAM; and whether they follow
// what the process keeps: not under the sanitizer, whose quarantine keeps
// freed blocks mapped, nor valgrind.
size_t ResidentBytes();
bool ResidentCountable();
// Bytes of this process's mappings that back no file (what mmap gives
// anonymously), besides the heap and the stacks the kernel names.
size_t AnonymousMappedBytes();

// The open file descriptors of this process and what each one is.
std::map<int, std::string> OpenFiles();

#endif
