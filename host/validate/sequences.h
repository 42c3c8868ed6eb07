#ifndef VEKHOST_SEQUENCES_H
#define VEKHOST_SEQUENCES_H

#include <stdint.h>

#include <string>
#include <vector>

class CCheckContext;
class CPluginHarness;
struct CModuleFiles;

// A small generator of its own, so that a seed gives the same sequence with
// every C++ library (splitmix64).
class CSeededRandom
{
public:
    explicit CSeededRandom(uint64_t seed) : mState(seed) {}
    uint64_t Next();
    // A number in [0, count).
    size_t Below(size_t count) { return (size_t)(Next() % count); }

private:
    uint64_t mState;
};

// A fresh seed, from the kernel's random numbers.
uint64_t FreshSeed();

// The vekhost command line that runs the sequence of seed alone, with the
// files and modules the user gave.
std::string ReplayCommand(uint64_t seed, const CModuleFiles& files);

// Drives the started plugin through one random sequence of its commands:
// each step runs a command twice in a row, its file dialog cancelled or
// answered with one of the module files' answers, then redraws every view.
void RunSequence(CCheckContext& check, CPluginHarness& harness, uint64_t seed);

#endif
