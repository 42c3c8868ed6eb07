#ifndef VEKHOST_LEGEND_H
#define VEKHOST_LEGEND_H

#include <string>
#include <vector>

#include "drawnpaths.h"

struct CViewport;

// The legend of a comparison: a row per layer (its colour and its file),
// the plugin's own drawing last in red. It is drawn once into a bitmap in
// SDL's 8x8 font when the layers change, then copied into each finished
// frame, so a frame allocates nothing for it.
class CLegend
{
public:
    // Draws the bitmap anew; with no layers there is no legend. Only the
    // rows that a frame of frameHeight pixels shows are drawn: the legend
    // of a thousand layers would cost more than their paths.
    void Compose(const std::vector<CDrawnLayer>& layers, const std::string& current, int frameHeight);
    // Blends the legend into the top-left of the viewport of an RGBA frame
    // whose bottom row comes first.
    void Burn(const CViewport& viewport, int frameWidth, unsigned char* rgba) const;
    bool Empty() const { return mBitmap.empty(); }

private:
    std::vector<unsigned char> mBitmap;
    int mWidth = 0;
    int mHeight = 0;
};

#endif
