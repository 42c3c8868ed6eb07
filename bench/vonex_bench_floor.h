#ifndef VONEX_BENCH_FLOOR_H
#define VONEX_BENCH_FLOOR_H

#include <deque>
#include <vector>

#include "vonex.h"
#include "vonex_bench_graph.h"

// What a resolution of a graph by the server called on its clients, by the
// clients' and descriptors' numbers (mId, mFirstApi): how often each client
// was asked to activate, and which provided descriptor met each requirement.
struct CResolutionCalls
{
    std::vector<int> checks;
    // By descriptor: for a met requirement, the provider's number and the
    // index of the descriptor that met it; -1 for any other descriptor.
    std::vector<int> provider;
    std::vector<int> provided;
    // By descriptor: its client's number.
    std::vector<int> owner;
    // By provider, as runs from met[metFirst[id]] to met[metFirst[id + 1]]:
    // the descriptors of the requirements it met (made by Decode).
    std::vector<size_t> metFirst;
    std::vector<size_t> met;

    double ChecksPerClient() const;
    void Encode(std::vector<double>& numbers) const;
    bool Decode(const std::vector<double>& numbers);
};

// Resolves a graph of the shape with the server, as the phase's benchmark
// does, and counts (in this process: call it in a child of its own).
CResolutionCalls CountResolutionCalls(EShape shape, EPhase phase, int n);

// The floors: what the module system's rules make any server do, in the
// cheapest layout they allow, and nothing else. The rules and what each
// costs are in vonex_bench_floor.cpp.

// Registers every client that the graph's phase registers.
void RegisterFloor(CGraph& graph, CVonexServer* pHandedOut, std::deque<CVonexClientSlot>& slots);
// Resolves the graph's host with exactly the calls that calls counted, over
// the registered slots, and unloads the clients left inactive; true when
// every requirement was met.
bool ResolveFloor(CGraph& graph, const CResolutionCalls& calls, std::deque<CVonexClientSlot>& slots);
// Shuts every client down and lets every slot go.
void ShutdownFloor(std::deque<CVonexClientSlot>& slots);

#endif
