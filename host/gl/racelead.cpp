/*
 * Turns drawn paths into tables of running distance and compares two of them at one node. A path
 * is the first strip that passes the path test, both for finding a run and for counting how many
 * nodes playing has to cover. The comparison works on the tables alone, so each is built once and
 * can be asked at any node.
 */
#include "racelead.h"

#include <math.h>

#include <algorithm>

const CDrawnStrip* FirstPath(const CDrawnPaths& paths, size_t first, size_t count)
{
    for (size_t s = first; s < first + count; s++)
        if (IsPath(paths.Strips()[s]))
            return &paths.Strips()[s];
    return nullptr;
}

size_t PlayedNodes(const CDrawnPaths& drawn, const CDrawnPaths& layerPaths, const std::vector<CDrawnLayer>& layers)
{
    const CDrawnStrip* own = FirstPath(drawn, 0, drawn.Strips().size());
    size_t nodes = own ? own->count : 0;
    for (const CDrawnLayer& layer : layers)
        if (const CDrawnStrip* strip = FirstPath(layerPaths, layer.firstStrip, layer.stripCount))
            nodes = std::max(nodes, strip->count);
    return nodes;
}

std::vector<double> DistancesAlong(const CDrawnPaths& paths, const CDrawnStrip& strip)
{
    std::vector<double> along(strip.count);
    const CPointStore& points = paths.Vertices();
    double total = 0;
    for (size_t i = 0; i < strip.count; i++)
    {
        if (i > 0)
        {
            const float* a = points[strip.first + i - 1].v;
            const float* b = points[strip.first + i].v;
            total += sqrt((double)(b[0] - a[0]) * (b[0] - a[0]) + (double)(b[1] - a[1]) * (b[1] - a[1]) +
                          (double)(b[2] - a[2]) * (b[2] - a[2]));
        }
        along[i] = total;
    }
    return along;
}

CRaceLead RaceLead(const std::vector<double>& reference, const std::vector<double>& ghost, size_t node)
{
    // A run past its end stands on its last node; an empty table would make size() - 1 wrap round.
    size_t own = std::min(node, reference.size() - 1);
    double reached = ghost[std::min(node, ghost.size() - 1)];
    // The first node at which the reference had come as far; a ghost beyond
    // the reference's end is ahead by the nodes the reference has left.
    size_t level = std::lower_bound(reference.begin(), reference.end(), reached) - reference.begin();
    // Reference 0, 10, 20, 30 and ghost 0, 15, 30 at node 1: reached is 15, level 2, the lead 5
    // and 1 node.
    CRaceLead lead;
    lead.distance = reached - reference[own];
    lead.nodes = (long)std::min(level, reference.size() - 1) - (long)own;
    return lead;
}
