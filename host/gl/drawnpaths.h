#ifndef VEKHOST_DRAWNPATHS_H
#define VEKHOST_DRAWNPATHS_H

#include <stddef.h>

#include <string>
#include <vector>

#include "pointstore.h"

// One primitive a plugin drew: its glBegin mode and its run of vertices.
struct CDrawnStrip
{
    unsigned int mode;
    size_t first;
    size_t count;
};

// Whether a primitive is a path that stats and the marks are about: a line
// strip with vertices.
bool IsPath(const CDrawnStrip& strip);

// What the plugins drew in the 3D view in one pass, as the GL table saw it:
// every vertex, and the primitives they belong to. Clearing keeps the
// memory, so that capturing a scene again allocates nothing once it has
// been as large before.
class CDrawnPaths
{
public:
    typedef CPointStore::CPoint CPoint;

    void Clear()
    {
        mVertices.clear();
        mStrips.clear();
        mbOpen = false;
    }
    void Begin(unsigned int mode)
    {
        mStrips.push_back({mode, mVertices.size(), 0});
        mbOpen = true;
    }
    // False when there was no memory for the vertex.
    bool Add(float x, float y, float z) { return mVertices.push_back({{x, y, z}}); }
    void End()
    {
        if (!mbOpen)
            return;
        mStrips.back().count = mVertices.size() - mStrips.back().first;
        mbOpen = false;
    }

    // Adds what other holds after what this one does; false, with nothing
    // added, when there was no memory for it.
    bool Append(const CDrawnPaths& other);
    // Keeps the first strips primitives and the first vertices vertices.
    void Truncate(size_t strips, size_t vertices);

    bool Empty() const { return mVertices.empty(); }
    const CPointStore& Vertices() const { return mVertices; }
    const std::vector<CDrawnStrip>& Strips() const { return mStrips; }
    // The line strips alone, the paths that stats and the marks are about.
    std::vector<CDrawnStrip> LineStrips() const;

private:
    CPointStore mVertices;
    std::vector<CDrawnStrip> mStrips;
    bool mbOpen = false;
};

// A path kept from an earlier load (--compare), named after its file: its
// run of primitives among those that every layer's paths hold together, so
// that a thousand small layers cost what their vertices do.
struct CDrawnLayer
{
    std::string name;
    size_t firstStrip;
    size_t stripCount;
    size_t firstVertex;
};

// Whether a holds the same primitives, over the same vertices, as b holds
// from its strip bFirst on.
bool SameDrawing(const CDrawnPaths& a, const CDrawnPaths& b, size_t bFirst);

// A strip's vertex count, length along it and box, for stats and the
// timeline.
struct CStripStats
{
    size_t vertices = 0;
    double length = 0;
    float mins[3] = {0, 0, 0};
    float maxs[3] = {0, 0, 0};
};

// The straight distance between two vertices, in double precision: the
// step that every length along a path adds up.
double StepLength(const CDrawnPaths::CPoint& a, const CDrawnPaths::CPoint& b);

CStripStats MeasureStrip(const CDrawnPaths& paths, const CDrawnStrip& strip);

// The distance along a strip from its first vertex to vertex index.
double DistanceAlong(const CDrawnPaths& paths, const CDrawnStrip& strip, size_t index);

// "strip 1: 400 vertices, length 8123.4, x -320..320, y -320..320, z 0..384":
// numbers to a tenth, a whole number without its ".0".
std::string DescribeStrip(int number, const CStripStats& stats);

// What a plugin drew of one kind of primitive other than line strips
// (GL_LINES, GL_POINTS, triangles...): how many, their vertices and box.
struct CPrimitiveSummary
{
    unsigned int mode;
    size_t primitives = 0;
    CStripStats stats;
};

// A summary for each kind of primitive other than line strips that has
// vertices, in the order each kind was first drawn.
std::vector<CPrimitiveSummary> SummarizeOtherPrimitives(const CDrawnPaths& paths);

// "GL_LINES: 6 vertices in 2 primitives, x -3..10, y -5..5, z 0..4".
std::string DescribePrimitives(const CPrimitiveSummary& summary);

// A number as DescribeStrip writes it.
std::string ShortNumber(double value);

#endif
