#ifndef VEKHOST_TEST_REDPIXELS_H
#define VEKHOST_TEST_REDPIXELS_H

#include <utility>
#include <vector>

#include "pngread.h"

// The red pixels of a part of a picture, their centre and their box, in
// coordinates from the part's top-left corner.
struct CRedPixels
{
    std::vector<std::pair<int, int>> at;
    double cx = 0, cy = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// The red pixels of the w x h part at (x0, y0), leaving out its first skipTop
// and last skipBottom rows (a window's label and status line).
CRedPixels RedIn(const CImage& image, int x0, int y0, int w, int h, int skipTop = 0, int skipBottom = 0);

// Red pixels on a ring around the centre of the part, none inside it.
void ExpectRing(const CImage& image, int x0, int y0, int w, int h, int skipTop = 0, int skipBottom = 0);

// The pixels near a colour (each channel within 40) in the w x h part at
// (x0, y0), by default the whole picture: how many, and their centre.
struct CColorArea
{
    size_t count = 0;
    double cx = 0, cy = 0;
};

CColorArea FindColor(const CImage& image, int r, int g, int b, int x0 = 0, int y0 = 0, int w = -1, int h = -1);

#endif
