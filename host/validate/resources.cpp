#include "resources.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <malloc.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "sanitizer.h"
#ifdef VALIDATE_ASAN
// The sanitizer runtime's count; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

typedef size_t (*PFN_ALLOCATEDBYTES)();

// The sanitizer's count, when its runtime runs this process: built in, or
// preloaded by --sanitize (whose allocator malloc's statistics miss too).
PFN_ALLOCATEDBYTES SanitizerCount()
{
#ifdef VALIDATE_ASAN
    static const PFN_ALLOCATEDBYTES count = __sanitizer_get_current_allocated_bytes;
#else
    static const PFN_ALLOCATEDBYTES count =
        reinterpret_cast<PFN_ALLOCATEDBYTES>(dlsym(RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
#endif
    return count;
}

// malloc's statistics: the blocks in use, in the heap and mapped.
size_t MallocCount()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The largest request glibc keeps in a thread's cache of freed blocks; how
// many blocks of one size the cache holds unless GLIBC_TUNABLES says
// otherwise; and how many are taken out of it at most (the bound holds when
// another thread's allocations keep moving the count).
const size_t CACHED_LARGEST = 1032;
const int CACHED_EACH = 7;
const int TAKEN_MOST = 256;
// A block larger than any cached, smaller than malloc maps alone, and how
// many times it is tried (another thread's allocation at the same moment
// moves the count).
const size_t PROBE_SIZE = 16 << 10;
const int PROBE_TRIES = 3;

// Blocks taken out of malloc and given back together, each holding the one
// taken before it: a list of them allocated apart would move the count.
class CTakenBlocks
{
public:
    CTakenBlocks() = default;
    CTakenBlocks(const CTakenBlocks&) = delete;
    CTakenBlocks& operator=(const CTakenBlocks&) = delete;
    ~CTakenBlocks()
    {
        while (mpLast)
        {
            void* pBefore = *static_cast<void**>(mpLast);
            free(mpLast);
            mpLast = pBefore;
        }
    }

    // What the block adds to malloc's count; 0 when none was given.
    size_t Take(size_t size)
    {
        void* pBlock = malloc(size);
        if (!pBlock)
            return 0;
        *static_cast<void**>(pBlock) = mpLast;
        mpLast = pBlock;
        size_t cost = malloc_usable_size(pBlock) + sizeof(size_t);
        mBytes += cost;
        return cost;
    }
    size_t Bytes() const { return mBytes; }

private:
    void* mpLast = nullptr;
    size_t mBytes = 0;
};

// Whether malloc's statistics follow this process's allocations: not when
// another allocator stands in for glibc's (valgrind's, or one preloaded).
bool CountFollowsMalloc()
{
    static const bool follows = [] {
        for (int i = 0; i < PROBE_TRIES; i++)
        {
            CTakenBlocks probe;
            size_t before = MallocCount();
            size_t cost = probe.Take(PROBE_SIZE);
            if (cost > 0 && MallocCount() - before == cost)
                return true;
        }
        return false;
    }();
    return follows;
}

// glibc keeps the blocks a thread freed last, a few of each small size, in a
// cache of the thread's own (the tcache), and its statistics count them as
// in use. How many a round leaves there follows the order of its frees and
// allocations, which can follow addresses (a map keyed by pointers is walked
// in their order, and the addresses differ from process to process): a
// round of a module could then seem to keep a block (some 300 bytes) more or
// less than the same round before it. So this thread's cache is emptied,
// size by size, before the count: blocks of a size are taken until one comes
// from the heap itself with nothing more moved into the cache (the count
// grows by that block alone); what was taken is left out of the count and
// given back.
size_t HeapWithoutOwnCache()
{
    CTakenBlocks taken;
    for (size_t size = 1; size <= CACHED_LARGEST; size += alignof(max_align_t))
    {
        // What the cache holds of the size when it is full, at once.
        for (int i = 0; i < CACHED_EACH; i++)
            taken.Take(size);
        size_t count = MallocCount();
        for (int i = 0; i < TAKEN_MOST; i++)
        {
            size_t cost = taken.Take(size);
            size_t now = MallocCount();
            if (cost == 0 || now - count == cost)
                break;
            count = now;
        }
    }
    return MallocCount() - taken.Bytes();
}

} // namespace

bool HeapCountable()
{
    return SanitizerCount() || CountFollowsMalloc();
}

size_t HeapInUse()
{
    if (PFN_ALLOCATEDBYTES count = SanitizerCount())
        return count();
    return CountFollowsMalloc() ? HeapWithoutOwnCache() : MallocCount();
}

size_t HeapCost(size_t size)
{
    if (SanitizerCount())
        return size;
    // malloc's statistics count whole chunks: the usable bytes and the size
    // word before them.
    void* p = malloc(size);
    size_t cost = malloc_usable_size(p) + sizeof(size_t);
    free(p);
    return cost;
}

std::map<int, std::string> OpenFiles()
{
    std::map<int, std::string> files;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return files;
    int own = dirfd(dir);
    while (struct dirent* entry = readdir(dir))
    {
        char* end;
        long fd = strtol(entry->d_name, &end, 10);
        if (*end || end == entry->d_name || fd == own)
            continue;
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[PATH_MAX];
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        files[(int)fd] = length > 0 ? std::string(target, (size_t)length) : "?";
    }
    closedir(dir);
    return files;
}

size_t ResidentBytes()
{
    unsigned long size = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (fscanf(statm, "%lu %lu", &size, &resident) != 2)
        resident = 0;
    fclose(statm);
    return (size_t)resident * (size_t)sysconf(_SC_PAGESIZE);
}

bool ResidentCountable()
{
    return !SanitizerCount() && CountFollowsMalloc();
}

size_t AnonymousMappedBytes()
{
    size_t bytes = 0;
    FILE* maps = fopen("/proc/self/maps", "r");
    if (!maps)
        return 0;
    char line[4096];
    while (fgets(line, sizeof line, maps))
    {
        unsigned long start = 0, end = 0, inode = 0;
        int pathAt = 0;
        if (sscanf(line, "%lx-%lx %*s %*s %*s %lu %n", &start, &end, &inode, &pathAt) < 3)
            continue;
        // Anonymous: no inode and no name ("[heap]", "[stack]").
        if (inode == 0 && (line[pathAt] == '\n' || line[pathAt] == 0))
            bytes += end - start;
    }
    fclose(maps);
    return bytes;
}
