/*
 * Samples the process's memory and descriptors, and judges a soak run by comparing two such
 * samples. A program first calls soak_exact_heap, which may restart it, then measures after its
 * first round and after its last. soak_report turns the two samples into printed lines and an exit
 * status.
 */
#include "soak_stats.h"

#include <dirent.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace
{

size_t resident_kib()
{
    FILE* f = fopen("/proc/self/statm", "r");
    unsigned long size = 0;
    unsigned long resident = 0;
    if (f)
    {
        if (fscanf(f, "%lu %lu", &size, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    // statm counts pages: 500 resident pages of 4096 bytes give 2000 KiB. An unreadable file gives
    // 0.
    return resident * (size_t)sysconf(_SC_PAGESIZE) / 1024;
}

int count_open_fds()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
    {
        // Skips the "." and ".." entries.
        if (entry->d_name[0] != '.')
            count++;
    }
    closedir(dir);
    // The listing's own descriptor is not the program's.
    return count - 1;
}

void print(const char* when, const soakstats_t& stats)
{
    printf("  %-16s rss %zu KiB, heap %zu bytes in use (%zu outside C++ blocks; %zu C++ blocks of %zu bytes), "
           "%d open fds\n",
           when, stats.rss_kib, stats.heap_bytes, stats.heap_bytes - stats.cxx.chunk_bytes, stats.cxx.blocks,
           stats.cxx.bytes, stats.open_fds);
}

} // namespace

void soak_exact_heap(char** argv)
{
    const char* const NO_CACHE = "glibc.malloc.tcache_count=0";
    const char* tunables = getenv("GLIBC_TUNABLES");
    // The restarted program finds the setting here and returns, which ends the chain of restarts.
    if (tunables && strstr(tunables, NO_CACHE))
        return;
    // Tunables already set are kept, with this one joined on after a colon.
    std::string value = tunables && *tunables ? std::string(tunables) + ":" + NO_CACHE : NO_CACHE;
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    // glibc reads its tunables only at program start, hence the restart. execv returns only on
    // failure, and the run then goes on with the cache.
    execv("/proc/self/exe", argv);
    perror("soak: cannot restart without the malloc cache");
}

soakstats_t soak_measure()
{
    // Taken before the descriptor and statm reads, whose own buffers would otherwise be able to
    // disturb the figure.
    struct mallinfo2 heap = mallinfo2();
    soakstats_t stats;
    stats.heap_bytes = heap.uordblks + heap.hblkhd;
    stats.cxx = soak_cxx_heap();
    stats.open_fds = count_open_fds();
    stats.rss_kib = resident_kib();
    return stats;
}

int soak_report(const char* name, long rounds, const soakstats_t& first, const soakstats_t& last,
                const soakkept_t& kept)
{
    const size_t page_kib = (size_t)sysconf(_SC_PAGESIZE) / 1024;
    // C++ chunks are taken out on both sides, so kept blocks don't count as growth here: 1000
    // bytes in use with 300 in C++ chunks compare as 700.
    bool plain_heap_same = last.heap_bytes - last.cxx.chunk_bytes == first.heap_bytes - first.cxx.chunk_bytes;
    bool cxx_same_but_kept = last.cxx.blocks == first.cxx.blocks + kept.blocks &&
                             last.cxx.bytes == first.cxx.bytes + kept.bytes;
    // Blocks kept among freed ones hold more pages resident than their own
    // bytes, so the resident size is held to the first round's only when
    // nothing is kept.
    bool rss_same = kept.blocks > 0 || last.rss_kib <= first.rss_kib + page_kib;
    bool steady = plain_heap_same && cxx_same_but_kept && rss_same && last.open_fds == first.open_fds;
    printf("%s: %ld rounds\n", name, rounds);
    print("after round 1:", first);
    print("at the end:", last);
    if (kept.blocks)
        printf("  %-16s %zu C++ blocks of %zu bytes: %s\n", "kept on purpose:", kept.blocks, kept.bytes, kept.what);
    printf("%s: %s\n", name, !steady ? "GREW" : kept.blocks ? "steady but for what is kept on purpose" : "steady");
    return steady ? 0 : 1;
}
