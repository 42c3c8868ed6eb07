/*
 * Measures coloured pixels in a rectangle of a picture, for checks on what was drawn. RedIn lists
 * red pixels relative to the rectangle, and ExpectRing judges their centre, size and spread;
 * FindColor keeps whole-picture coordinates. The rectangle must lie inside the picture, since
 * pixels are read unchecked.
 */
#include "redpixels.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include <gtest/gtest.h>

CRedPixels RedIn(const CImage& image, int x0, int y0, int w, int h, int skipTop, int skipBottom)
{
    CRedPixels red;
    for (int y = y0 + skipTop; y < y0 + h - skipBottom; y++)
        for (int x = x0; x < x0 + w; x++)
            if (image.IsRed(x, y))
                red.at.push_back({x - x0, y - y0});
    // These extremes give way to the first pixel. With no red they stay, so the box means
    // something only when the list is not empty.
    red.minX = red.minY = 1 << 30;
    red.maxX = red.maxY = -1;
    for (auto& p : red.at)
    {
        red.cx += p.first;
        red.cy += p.second;
        red.minX = std::min(red.minX, p.first);
        red.maxX = std::max(red.maxX, p.first);
        red.minY = std::min(red.minY, p.second);
        red.maxY = std::max(red.maxY, p.second);
    }
    if (!red.at.empty())
    {
        red.cx /= red.at.size();
        red.cy /= red.at.size();
    }
    return red;
}

void ExpectRing(const CImage& image, int x0, int y0, int w, int h, int skipTop, int skipBottom)
{
    CRedPixels red = RedIn(image, x0, y0, w, h, skipTop, skipBottom);
    // Returns early on too few pixels, before the box and centre are used.
    ASSERT_GT(red.at.size(), 100u);
    // Half the box's width: red from column 20 to 220 gives 100, and distances from 85 to 115 then
    // count as on the ring.
    double radius = (red.maxX - red.minX) / 2.0;
    EXPECT_GT(radius, h / 8.0);
    EXPECT_NEAR(red.cx, w / 2.0, w / 20.0);
    EXPECT_NEAR(red.cy, h / 2.0, h / 20.0);
    size_t offRing = 0;
    for (auto& p : red.at)
    {
        double d = hypot(p.first - red.cx, p.second - red.cy);
        if (d < radius * 0.85 || d > radius * 1.15)
            offRing++;
    }
    EXPECT_LT(offRing, red.at.size() / 50) << "red pixels away from the ring";
}

CColorArea FindColor(const CImage& image, int r, int g, int b, int x0, int y0, int w, int h)
{
    CColorArea area;
    // A negative size means the full width or height, not the rest from x0 or y0, so it goes with
    // an offset of 0.
    w = w < 0 ? image.width : w;
    h = h < 0 ? image.height : h;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
        {
            const unsigned char* p = image.At(x, y);
            // The bound is exclusive: for 200, values 161 to 239 pass.
            if (abs(p[0] - r) < 40 && abs(p[1] - g) < 40 && abs(p[2] - b) < 40)
            {
                area.count++;
                area.cx += x;
                area.cy += y;
            }
        }
    if (area.count)
    {
        area.cx /= area.count;
        area.cy /= area.count;
    }
    return area;
}
