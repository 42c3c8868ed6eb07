/*
 * Turns a vertex of a drawn path into a record and words it as text. NodeOf copies the position
 * and the distance along out of the paths, so the describing functions need only the records;
 * DescribePicked builds its line from DescribeNode and DescribeSpan.
 */
#include "pathmeasure.h"

#include <math.h>

CPathNode NodeOf(const CDrawnPaths& paths, size_t strip, size_t node, const std::string& layer)
{
    const CDrawnStrip& s = paths.Strips()[strip];
    CPathNode at;
    at.layer = layer;
    at.strip = strip;
    at.node = node;
    at.position = paths.Vertices()[s.first + node];
    at.along = DistanceAlong(paths, s, node);
    return at;
}

std::string DescribeNode(const CPathNode& node)
{
    const float* v = node.position.v;
    return "node " + std::to_string(node.node) + ": x " + ShortNumber(v[0]) + ", y " + ShortNumber(v[1]) + ", z " +
           ShortNumber(v[2]) + ", " + ShortNumber(node.along) + " along";
}

std::string DescribeSpan(const CPathNode& a, const CPathNode& b)
{
    std::string text = "straight " + ShortNumber(StepLength(a.position, b.position)) + ", height difference " +
                       ShortNumber((double)b.position.v[2] - a.position.v[2]);
    // Distances along compare only within one strip, and strip numbers only within one layer, so
    // both must match.
    if (a.layer != b.layer || a.strip != b.strip)
        return text + " (on different paths)";
    // Both ends count, and the smaller is taken from the larger because size_t would wrap: nodes
    // 10 and 4 give 7.
    size_t nodes = (a.node > b.node ? a.node - b.node : b.node - a.node) + 1;
    return text + ", path length " + ShortNumber(fabs(b.along - a.along)) + " over " + std::to_string(nodes) + " nodes";
}

std::string DescribePicked(const std::vector<CPathNode>& picked)
{
    if (picked.empty())
        return "";
    const CPathNode& last = picked.back();
    std::string text = (last.layer.empty() ? "" : "layer '" + last.layer + "' ") + DescribeNode(last);
    if (picked.size() > 1)
        text += "; from node " + std::to_string(picked[0].node) + ": " + DescribeSpan(picked[0], last);
    return text;
}
