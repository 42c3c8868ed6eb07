#include "pathlevels.h"

#include <GL/gl.h>
#include <math.h>

#include <algorithm>

namespace
{

typedef CPointStore::CPoint CPoint;

// The squared distance from p to the segment from a to b.
float SquaredDistanceToSegment(const CPoint& p, const CPoint& a, const CPoint& b)
{
    float ab[3], ap[3];
    float abab = 0, apab = 0;
    for (int axis = 0; axis < 3; axis++)
    {
        ab[axis] = b.v[axis] - a.v[axis];
        ap[axis] = p.v[axis] - a.v[axis];
        abab += ab[axis] * ab[axis];
        apab += ap[axis] * ab[axis];
    }
    float t = abab > 0 ? std::min(1.0f, std::max(0.0f, apab / abab)) : 0;
    float squared = 0;
    for (int axis = 0; axis < 3; axis++)
    {
        float d = ap[axis] - t * ab[axis];
        squared += d * d;
    }
    return squared;
}

// How many vertices one kept segment may stand for: checking the vertices
// it passes costs a few dozen distances a vertex at most, and each level
// may still keep as few as one vertex in sixteen of the one before.
const size_t MAX_SPAN = 16;

// Appends the vertices of one strip that hold the others within tolerance
// of the lines between them: from each kept vertex, the segment is
// stretched to later vertices while every vertex it passes stays within
// tolerance of it. The first and last vertices are always kept.
void SimplifyStrip(const CPoint* points, size_t count, float tolerance, std::vector<CPoint>& out)
{
    float squared = tolerance * tolerance;
    size_t anchor = 0;
    out.push_back(points[0]);
    while (anchor + 1 < count)
    {
        size_t end = anchor + 1;
        while (end + 1 < count && end + 1 - anchor <= MAX_SPAN)
        {
            size_t candidate = end + 1;
            bool fits = true;
            for (size_t i = anchor + 1; i < candidate && fits; i++)
                fits = SquaredDistanceToSegment(points[i], points[anchor], points[candidate]) <= squared;
            if (!fits)
                break;
            end = candidate;
        }
        out.push_back(points[end]);
        anchor = end;
    }
}

// A level from count primitives over points, which lie within
// fromTolerance of the path: each of its own vertices within step of those.
void Coarsen(const CPoint* points, const CDrawnStrip* primitives, size_t count, float fromTolerance, float step,
             CPathLevels::CLevel& to)
{
    to.tolerance = fromTolerance + step;
    for (size_t p = 0; p < count; p++)
    {
        const CDrawnStrip& primitive = primitives[p];
        size_t first = to.points.size();
        const CPoint* own = points + primitive.first;
        if (IsPath(primitive))
            SimplifyStrip(own, primitive.count, step, to.points);
        else
            to.points.insert(to.points.end(), own, own + primitive.count);
        to.primitives.push_back({primitive.mode, first, to.points.size() - first});
        to.firsts.push_back((int)first);
        to.counts.push_back((int)(to.points.size() - first));
    }
}

} // namespace

void CPathLevels::Build(const CPoint* points, const CDrawnStrip* primitives, size_t count)
{
    mLevels.clear();
    mBounds = CBounds();
    mbBuilt = true;
    size_t vertices = 0;
    for (size_t p = 0; p < count; p++)
    {
        vertices += primitives[p].count;
        for (size_t i = 0; i < primitives[p].count; i++)
        {
            const float* v = points[primitives[p].first + i].v;
            mBounds.Add(v[0], v[1], v[2]);
        }
    }
    if (vertices < MIN_VERTICES || mBounds.empty)
        return;
    // The first tolerance is a hundred-thousandth of the path's size: finer
    // than that, no frame of the whole path tells the vertices apart.
    float size = 0;
    for (int axis = 0; axis < 3; axis++)
        size = std::max(size, mBounds.maxs[axis] - mBounds.mins[axis]);
    float tolerance = size * 1e-5f;
    if (!(tolerance > 0))
        return;
    // The first level is simplified from the path itself, each later one
    // from the level before by what its tolerance adds, so that its
    // vertices stay within its own tolerance of the path.
    const CPoint* fromPoints = points;
    const CDrawnStrip* fromPrimitives = primitives;
    size_t fromVertices = vertices;
    float fromTolerance = 0;
    for (int doubling = 0; doubling < 40 && fromVertices >= MIN_VERTICES / 4; doubling++, tolerance *= 2)
    {
        CLevel level;
        Coarsen(fromPoints, fromPrimitives, count, fromTolerance, tolerance - fromTolerance, level);
        if (level.points.size() * 2 > fromVertices)
            continue;
        mLevels.push_back(std::move(level));
        const CLevel& kept = mLevels.back();
        fromPoints = kept.points.data();
        fromPrimitives = kept.primitives.data();
        fromVertices = kept.points.size();
        fromTolerance = kept.tolerance;
    }
}

const CPathLevels::CLevel* CPathLevels::Pick(float tolerance) const
{
    const CLevel* picked = nullptr;
    for (const CLevel& level : mLevels)
        if (level.tolerance <= tolerance)
            picked = &level;
    return picked;
}

float QuarterPixelTolerance(const CBounds& box)
{
    if (box.empty)
        return 0;
    float modelview[16], projection[16];
    int viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A pixel's world size at depth d in front of the eye: d * 2 / (P11 *
    // height) in perspective, 2 / (P11 * height) anywhere in an orthographic
    // projection (and likewise across, with P00 and the width).
    float across =
        std::max(2 / (fabsf(projection[0]) * (float)viewport[2]), 2 / (fabsf(projection[5]) * (float)viewport[3]));
    if (!(across > 0) || !isfinite(across))
        return 0;
    bool perspective = projection[15] == 0;
    if (!perspective)
        return across / 4;
    float nearest = INFINITY;
    for (int corner = 0; corner < 8; corner++)
    {
        float p[3] = {(corner & 1) ? box.maxs[0] : box.mins[0], (corner & 2) ? box.maxs[1] : box.mins[1],
                      (corner & 4) ? box.maxs[2] : box.mins[2]};
        float depth = -(modelview[2] * p[0] + modelview[6] * p[1] + modelview[10] * p[2] + modelview[14]);
        nearest = std::min(nearest, depth);
    }
    return nearest > 0 ? nearest * across / 4 : 0;
}
