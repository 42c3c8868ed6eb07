#ifndef VEKHOST_RACELEAD_H
#define VEKHOST_RACELEAD_H

#include <stddef.h>

#include <vector>

#include "drawnpaths.h"

// The distance along a strip to each of its vertices, the first at 0.
std::vector<double> DistancesAlong(const CDrawnPaths& paths, const CDrawnStrip& strip);

// How far a ghost is ahead of a reference run when both stand on the same
// node (each on its last when it has no more): in distance along (negative
// when it lags), and in nodes, the reference's node where it had come as far
// as the ghost less the node it stands on.
struct CRaceLead
{
    long nodes = 0;
    double distance = 0;
};

// reference and ghost: DistancesAlong of each, neither empty.
CRaceLead RaceLead(const std::vector<double>& reference, const std::vector<double>& ghost, size_t node);

#endif
