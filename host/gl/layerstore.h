#ifndef VEKHOST_LAYERSTORE_H
#define VEKHOST_LAYERSTORE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "drawnpaths.h"
#include "pathlevels.h"

// The paths kept from earlier loads (--compare): every layer's primitives
// and vertices in one store, each vertex with its layer's colour, so that
// the layers cost what their vertices do. Strips (between restart
// indices), lines, points and triangles are kept as indices too, so that a
// run of a thousand layers' strips draws in one call, as one path of as
// many points would: the renderer's setup of a primitive costs more than a
// short path's vertices.
class CLayerStore
{
public:
    const std::vector<CDrawnLayer>& Layers() const { return mLayers; }
    const CDrawnPaths& Paths() const { return mPaths; }
    bool Empty() const { return mLayers.empty(); }

    // Keeps paths as a layer named name in the colour of its place; false
    // when there was no memory for it, which keeps nothing.
    bool Keep(const std::string& name, const CDrawnPaths& paths);
    // Takes the newest layer back, as if it had never been kept.
    void DropNewest();
    void Clear();
    // Draws every layer in the current GL state; thinned, a long layer
    // draws the coarsest of its levels that keeps it within a quarter of a
    // pixel of itself.
    void Draw(bool thinned) const;

private:
    void Truncate(size_t strips, size_t vertices);
    // Draws the primitives [first, end) of the store, each vertex in its
    // layer's colour.
    void DrawStored(size_t first, size_t end) const;

    CDrawnPaths mPaths;
    std::vector<CDrawnLayer> mLayers;
    // Per layer: its coarser levels, built when it is first drawn thinned
    // (a heatmap or a colouring never draws the layers so).
    mutable std::vector<CPathLevels> mLevels;
    // Per vertex: its layer's colour as RGBA bytes.
    std::vector<uint32_t> mColours;
    // Per primitive: its first vertex and count, as glMultiDrawArrays takes
    // them (for the kinds drawn so), and where its indices start.
    std::vector<int> mFirsts;
    std::vector<int> mCounts;
    std::vector<size_t> mIndexFirsts;
    // The indices of the primitives drawn by index, in the store's order.
    std::vector<unsigned int> mIndices;
};

#endif
