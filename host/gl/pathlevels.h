#ifndef VEKHOST_PATHLEVELS_H
#define VEKHOST_PATHLEVELS_H

#include <stddef.h>

#include <vector>

#include "drawnpaths.h"
#include "scene.h"

// Coarser copies of a kept path, for the views in which its vertices lie
// closer together than the pixels can show: each level keeps the vertices
// of its line strips that hold every other vertex within the level's
// tolerance (in world units) of a drawn line, and the other primitives
// whole. Built once when the path is kept, each level from the one before
// with twice its tolerance, and only while a level keeps at most half the
// vertices of the one before, so that all levels together hold no more
// vertices than the path. A frame then draws the coarsest level whose
// tolerance is a fraction of a pixel where the path comes nearest the eye:
// its cost follows what the screen shows, not the vertices kept.
class CPathLevels
{
public:
    struct CLevel
    {
        // How far a vertex of the path may lie from this level's lines.
        float tolerance = 0;
        std::vector<CPointStore::CPoint> points;
        std::vector<CDrawnStrip> primitives;
        // Per primitive: its first vertex and count, as glMultiDrawArrays
        // takes them.
        std::vector<int> firsts;
        std::vector<int> counts;
    };

    // Builds the levels of count primitives whose vertices are in points;
    // a path of fewer than MIN_VERTICES vertices has none.
    void Build(const CPointStore::CPoint* points, const CDrawnStrip* primitives, size_t count);
    // Whether Build ran since the levels were made or cleared.
    bool Built() const { return mbBuilt; }
    const std::vector<CLevel>& Levels() const { return mLevels; }
    const CBounds& Bounds() const { return mBounds; }
    // The coarsest level whose tolerance is at most tolerance, or null when
    // the path itself must be drawn.
    const CLevel* Pick(float tolerance) const;

    static const size_t MIN_VERTICES = 4096;

private:
    bool mbBuilt = false;
    std::vector<CLevel> mLevels;
    CBounds mBounds;
};

// The largest tolerance, in world units, that keeps a path within a
// quarter of a pixel wherever it lies in box, for the current GL matrices
// and viewport; 0 when some of the box lies at or behind the eye.
float QuarterPixelTolerance(const CBounds& box);

#endif
