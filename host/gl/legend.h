#ifndef VEKHOST_LEGEND_H
#define VEKHOST_LEGEND_H

#include <stddef.h>

#include <string>
#include <vector>

#include "drawnpaths.h"

struct CViewport;

// A file's name for the legend: without its folder, and, when longer than
// most characters, shortened in the middle, so that its start and its end
// (a run's number, its extension) stay.
std::string LegendName(const std::string& path, size_t most);

// The legend of a comparison: a row per layer (its colour, its file and its
// node count), the plugin's own drawing last in red. It is drawn once into
// a bitmap when the layers change, in text sized for the frame, then copied
// into each finished frame, so a frame allocates nothing for it.
class CLegend
{
public:
    // Draws the bitmap anew; with no layers there is no legend. Only the
    // rows that a frame of frameHeight pixels shows are drawn: the legend
    // of a thousand layers would cost more than their paths.
    void Compose(const std::vector<CDrawnLayer>& layers, const CDrawnPaths& layerPaths, const std::string& current,
                 const CDrawnPaths& currentPaths, int frameHeight);
    // Blends the legend into the top-left of the viewport of an RGBA frame
    // whose bottom row comes first.
    void Burn(const CViewport& viewport, int frameWidth, unsigned char* rgba) const;
    bool Empty() const { return mBitmap.empty(); }

private:
    // RGBA, the bottom row first, as the frame is.
    std::vector<unsigned char> mBitmap;
    int mWidth = 0;
    int mHeight = 0;
    int mTop = 0;
};

#endif
