#ifndef VEKHOST_VERTEXPICK_H
#define VEKHOST_VERTEXPICK_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "drawnpaths.h"

// How a view's vertices reach its pixels: the modelview and projection
// matrices it was drawn with (column-major, as OpenGL keeps them) and its
// size in pixels. Screen positions count from the view's bottom-left corner.
struct CScreenProjection
{
    float model[16];
    float projection[16];
    int width = 0;
    int height = 0;
};

// A vertex found on the screen: its index among the paths' vertices, its
// squared distance in pixels from the point asked about, and its depth
// (smaller is nearer to the eye).
struct CVertexHit
{
    size_t vertex = 0;
    double distance = 0;
    double depth = 0;

    // Nearer on the screen, or as near and nearer to the eye.
    bool Beats(const CVertexHit& other) const
    {
        return distance < other.distance || (distance == other.distance && depth < other.depth);
    }
};

// The vertices of a set of line strips in a grid of cells over their box,
// built once for a drawing, so that the vertex nearest to a point on the
// screen is found among the few cells along the line of sight through it
// rather than among every vertex: a pick among ten million vertices costs
// what a few thousand projections do.
class CVertexPick
{
public:
    // Indexes the vertices of the line strips of paths, which must stay as
    // they are while the index is used.
    void Build(const CDrawnPaths& paths);
    void Clear();
    bool Empty() const { return mOrder.empty(); }
    // The indexed vertex whose projection lies nearest to (x, y), within
    // radius pixels; the nearer to the eye of two as near on the screen.
    // False when none lies within radius.
    bool Nearest(const CScreenProjection& screen, float x, float y, float radius, CVertexHit& hit) const;

private:
    size_t CellOf(const float p[3]) const;

    const CDrawnPaths* mpPaths = nullptr;
    float mMins[3] = {0, 0, 0};
    float mCell = 1;
    int mCells[3] = {1, 1, 1};
    // The vertices cell by cell: cell c holds mOrder[mStarts[c]] up to
    // mOrder[mStarts[c + 1]].
    std::vector<uint32_t> mStarts;
    std::vector<uint32_t> mOrder;
    // Which query last looked at a cell, so that each query looks once.
    mutable std::vector<uint32_t> mSeen;
    mutable uint32_t mQuery = 0;
};

#endif
