#ifndef VEKHOST_PATHMEASURE_H
#define VEKHOST_PATHMEASURE_H

#include <stddef.h>

#include <string>
#include <vector>

#include "drawnpaths.h"

// A vertex of a drawn path, as the measure action and a pick in the window
// name it: its layer, its strip among all that the layer's paths hold, its
// number along that strip (from 0), its position and its distance along.
struct CPathNode
{
    // The layer's name; the plugins' own drawing is named as it will be
    // kept (see CEditorViews::CurrentName), "" when it has no name.
    std::string layer;
    size_t strip = 0;
    size_t node = 0;
    CDrawnPaths::CPoint position = {{0, 0, 0}};
    double along = 0;
};

// The node'th vertex of strip, which must have more than node vertices.
CPathNode NodeOf(const CDrawnPaths& paths, size_t strip, size_t node, const std::string& layer);

// "node 10: x 1.5, y -2, z 30, 123.4 along" (numbers as stats writes them).
std::string DescribeNode(const CPathNode& node);

// From a to b: "straight 50.2, height difference 3, path length 76.7 over 11
// nodes" when both lie on one strip; the straight distance and the height
// difference alone when not.
std::string DescribeSpan(const CPathNode& a, const CPathNode& b);

// What the window says of its picks: "layer 'a.dat' node 10: x 1.5, ...";
// of two, the second, then "; from node 4: " and the span from the first.
// "" for none.
std::string DescribePicked(const std::vector<CPathNode>& picked);

#endif
