#ifndef VEKHOST_LAYERSTORE_H
#define VEKHOST_LAYERSTORE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "drawnpaths.h"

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
    // Draws every layer in the current GL state.
    void Draw() const;

private:
    void Truncate(size_t strips, size_t vertices);

    CDrawnPaths mPaths;
    std::vector<CDrawnLayer> mLayers;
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
