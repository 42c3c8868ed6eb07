#ifndef VEKHOST_RACELEAD_H
#define VEKHOST_RACELEAD_H

#include <stddef.h>

#include <vector>

#include "drawnpaths.h"

// The path a run plays along among count strips from first: the first line
// strip with vertices; null when there is none.
const CDrawnStrip* FirstPath(const CDrawnPaths& paths, size_t first, size_t count);

// The longest of the runs that play together: the first path of the
// plugin's drawing and of each layer, so that playing lasts until the
// slowest has finished.
size_t PlayedNodes(const CDrawnPaths& drawn, const CDrawnPaths& layerPaths, const std::vector<CDrawnLayer>& layers);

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
