#ifndef FAULTS_H
#define FAULTS_H

#include <stddef.h>
#include <stdio.h>

#include <set>

// Faults a regular file cannot give, injected into the program's calls of
// fopen, fclose, fseek, ftell, fread and malloc, which the program is linked
// to reach through wrappers (-Wl,--wrap=...). Unarmed, every wrapper passes
// the call through and counts it.
typedef struct Faults_s
{
    // Fails the fseek call with this number (1 for the first since Reset).
    int failSeek;
    bool failTell;
    bool readNothing;
    // A read delivers this many items fewer than asked.
    size_t readShortBy;
    // Fails the next allocation of exactly this many bytes (0: none).
    size_t failMallocSize;

    int seeks;
    int reads;
    // Allocations, with the size of the last one.
    int mallocs;
    size_t lastMallocSize;
    // Files opened and closed; a close of a file not open is stray.
    int opens;
    int closes;
    int strayCloses;
    std::set<FILE*> open;
} Faults_t;

extern Faults_t g_Faults;

// Disarms every fault and clears the counts.
void ResetFaults();

#endif
