#include "resources.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <malloc.h>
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

} // namespace

size_t HeapInUse()
{
    if (PFN_ALLOCATEDBYTES count = SanitizerCount())
        return count();
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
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
