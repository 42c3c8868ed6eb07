/*
 * Joins, cuts, compares, measures and describes captured primitives. A strip is only a mode and a
 * range of indices into its store's vertices, so it means nothing without that store, and its
 * first must shift whenever its vertices move to another place. MeasureStrip supplies the figures
 * that DescribeStrip writes out, and SummarizeOtherPrimitives merges them by mode for
 * DescribePrimitives.
 */
#include "drawnpaths.h"

#include "glenums.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

bool IsPath(const CDrawnStrip& strip)
{
    // The count stays 0 from Begin until End, so a strip still being captured is not yet a path.
    return strip.mode == GL_LINE_STRIP && strip.count > 0;
}

std::vector<CDrawnStrip> CDrawnPaths::LineStrips() const
{
    std::vector<CDrawnStrip> strips;
    for (const CDrawnStrip& strip : mStrips)
        if (IsPath(strip))
            strips.push_back(strip);
    return strips;
}

bool CDrawnPaths::Append(const CDrawnPaths& other)
{
    size_t base = mVertices.size();
    size_t strips = mStrips.size();
    // Vertices go in before strips, so that a failure returns before any strip could point at
    // vertices that are not there.
    if (!mVertices.Append(other.mVertices.data(), other.mVertices.size()))
        return false;
    mStrips.reserve(strips + other.mStrips.size());
    // With 100 vertices already here, a strip that began at 20 in other begins at 120.
    for (const CDrawnStrip& strip : other.mStrips)
        mStrips.push_back({strip.mode, base + strip.first, strip.count});
    return true;
}

void CDrawnPaths::Truncate(size_t strips, size_t vertices)
{
    if (strips < mStrips.size())
        mStrips.resize(strips);
    // Strip ranges are not trimmed to the new vertex count: the caller must pass two counts that
    // belong together, such as the sizes noted before an Append.
    mVertices.truncate(vertices);
    // A later End must not set the count of a strip that was finished before the cut, or reach for
    // the last strip when none is left.
    mbOpen = false;
}

bool SameDrawing(const CDrawnPaths& a, const CDrawnPaths& b, size_t bFirst)
{
    const std::vector<CDrawnStrip>& as = a.Strips();
    const std::vector<CDrawnStrip>& bs = b.Strips();
    // The first test also protects the second: the sizes are unsigned, and the subtraction would
    // wrap if bFirst were larger.
    if (bFirst > bs.size() || as.size() != bs.size() - bFirst)
        return false;
    for (size_t i = 0; i < as.size(); i++)
    {
        const CDrawnStrip& x = as[i];
        const CDrawnStrip& y = bs[bFirst + i];
        // The starting indices may differ, only the contents count. Points are compared byte for
        // byte, so 0 and -0 are different; empty strips skip this, since their first may lie at
        // the end of the store.
        if (x.mode != y.mode || x.count != y.count ||
            (x.count && memcmp(&a.Vertices()[x.first], &b.Vertices()[y.first], x.count * sizeof(CDrawnPaths::CPoint))))
            return false;
    }
    return true;
}

double StepLength(const CDrawnPaths::CPoint& a, const CDrawnPaths::CPoint& b)
{
    double dx = (double)b.v[0] - a.v[0], dy = (double)b.v[1] - a.v[1], dz = (double)b.v[2] - a.v[2];
    return sqrt(dx * dx + dy * dy + dz * dz);
}

CStripStats MeasureStrip(const CDrawnPaths& paths, const CDrawnStrip& strip)
{
    CStripStats stats;
    stats.vertices = strip.count;
    const CPointStore& v = paths.Vertices();
    for (size_t i = strip.first; i < strip.first + strip.count; i++)
    {
        for (int axis = 0; axis < 3; axis++)
        {
            // The first vertex sets both corners of the box, because the zeros that stats starts
            // with need not lie inside it.
            if (i == strip.first || v[i].v[axis] < stats.mins[axis])
                stats.mins[axis] = v[i].v[axis];
            if (i == strip.first || v[i].v[axis] > stats.maxs[axis])
                stats.maxs[axis] = v[i].v[axis];
        }
        if (i > strip.first)
            stats.length += StepLength(v[i - 1], v[i]);
    }
    return stats;
}

double DistanceAlong(const CDrawnPaths& paths, const CDrawnStrip& strip, size_t index)
{
    const CPointStore& v = paths.Vertices();
    double distance = 0;
    // Index 0 gives 0, and an index past the last vertex gives the whole length.
    for (size_t i = strip.first + 1; i <= strip.first + index && i < strip.first + strip.count; i++)
        distance += StepLength(v[i - 1], v[i]);
    return distance;
}

std::string ShortNumber(double value)
{
    char text[64];
    snprintf(text, sizeof text, "%.1f", value);
    std::string s = text;
    // 12.0 becomes "12" and 12.34 becomes "12.3"; -0.04 is printed as "-0.0", cut to "-0" and
    // returned as "0".
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    return s == "-0" ? "0" : s;
}

namespace
{

std::string DescribeBox(const CStripStats& stats)
{
    std::string text;
    static const char* const AXES[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; axis++)
        text += std::string(", ") + AXES[axis] + " " + ShortNumber(stats.mins[axis]) + ".." +
                ShortNumber(stats.maxs[axis]);
    return text;
}

// Grows a summary's box by another primitive's.
void Widen(CStripStats& into, const CStripStats& more)
{
    for (int axis = 0; axis < 3; axis++)
    {
        if (into.vertices == 0 || more.mins[axis] < into.mins[axis])
            into.mins[axis] = more.mins[axis];
        if (into.vertices == 0 || more.maxs[axis] > into.maxs[axis])
            into.maxs[axis] = more.maxs[axis];
    }
    // Added last, since a count of 0 tells the loop above that the box is still unset and must be
    // taken over whole.
    into.vertices += more.vertices;
}

} // namespace

std::string DescribeStrip(int number, const CStripStats& stats)
{
    return "strip " + std::to_string(number) + ": " + std::to_string(stats.vertices) + " vertices, length " +
           ShortNumber(stats.length) + DescribeBox(stats);
}

std::vector<CPrimitiveSummary> SummarizeOtherPrimitives(const CDrawnPaths& paths)
{
    std::vector<CPrimitiveSummary> summaries;
    for (const CDrawnStrip& strip : paths.Strips())
    {
        if (strip.mode == GL_LINE_STRIP || strip.count == 0)
            continue;
        // A linear search through the few modes keeps the summaries in the order in which each
        // mode first appeared.
        size_t i = 0;
        while (i < summaries.size() && summaries[i].mode != strip.mode)
            i++;
        if (i == summaries.size())
            summaries.push_back({strip.mode, 0, CStripStats()});
        summaries[i].primitives++;
        Widen(summaries[i].stats, MeasureStrip(paths, strip));
    }
    return summaries;
}

std::string DescribePrimitives(const CPrimitiveSummary& summary)
{
    const char* name = GLPrimitiveName(summary.mode);
    return std::string(name ? name : "primitive " + std::to_string(summary.mode)) + ": " +
           std::to_string(summary.stats.vertices) + " vertices in " + std::to_string(summary.primitives) +
           (summary.primitives == 1 ? " primitive" : " primitives") + DescribeBox(summary.stats);
}
