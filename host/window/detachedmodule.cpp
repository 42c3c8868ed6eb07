#include "detachedmodule.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <vector>

namespace
{

struct CMapping
{
    char* start;
    size_t length;
    int protection;
};

int Protection(const char* perms)
{
    return (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) | (perms[2] == 'x' ? PROT_EXEC : 0);
}

// The mappings of the file with this device and inode, as the kernel lists
// them (the loader's reserved gaps among them, without any access).
bool FileMappings(dev_t device, ino_t inode, std::vector<CMapping>& mappings, std::string& error)
{
    FILE* maps = fopen("/proc/self/maps", "re");
    if (!maps)
    {
        error = std::string("cannot read /proc/self/maps: ") + strerror(errno);
        return false;
    }
    char line[4096 + 128];
    while (fgets(line, sizeof line, maps))
    {
        unsigned long start, end, offset, inodeNumber;
        unsigned int major, minor;
        char perms[5];
        if (sscanf(line, "%lx-%lx %4s %lx %x:%x %lu", &start, &end, perms, &offset, &major, &minor, &inodeNumber) != 7)
            continue;
        if (inodeNumber != inode || makedev(major, minor) != device)
            continue;
        mappings.push_back({reinterpret_cast<char*>(start), end - start, Protection(perms)});
    }
    fclose(maps);
    return true;
}

// Copies whole pages word by word. The pages are the module's own, with
// the sanitizers' guard zones between its globals, and are read as they
// lie: no checked memcpy, into which the compiler would turn a plain loop.
__attribute__((no_sanitize("address"), optimize("no-tree-loop-distribute-patterns"))) void CopyPages(
    uint64_t* to, const uint64_t* from, size_t length)
{
    for (size_t i = 0; i < length / sizeof(uint64_t); i++)
        to[i] = from[i];
}

// The pages of one mapping copied into anonymous memory, which then takes
// the mapping's place in one step.
bool Replace(const CMapping& mapping, std::string& error)
{
    void* copy = mmap(nullptr, mapping.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
    {
        error = std::string("cannot make room for a copy: ") + strerror(errno);
        return false;
    }
    if (mapping.protection & PROT_READ)
        CopyPages(static_cast<uint64_t*>(copy), reinterpret_cast<const uint64_t*>(mapping.start), mapping.length);
    if (mprotect(copy, mapping.length, mapping.protection) != 0 ||
        mremap(copy, mapping.length, mapping.length, MREMAP_MAYMOVE | MREMAP_FIXED, mapping.start) == MAP_FAILED)
    {
        error = std::string("cannot put the copy in place: ") + strerror(errno);
        munmap(copy, mapping.length);
        return false;
    }
    return true;
}

} // namespace

bool DetachModuleFromFile(const std::string& path, std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        error = std::string("cannot find it: ") + strerror(errno);
        return false;
    }
    std::vector<CMapping> mappings;
    if (!FileMappings(st.st_dev, st.st_ino, mappings, error))
        return false;
    for (const CMapping& mapping : mappings)
        if (!Replace(mapping, error))
            return false;
    return true;
}
