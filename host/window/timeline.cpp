/*
 * Maps between the vertices of a strip and the pixels of the bar that stands for it, clamping in
 * both directions.
 */
#include "timeline.h"

#include <math.h>

#include <algorithm>

long CTimeline::Clamp(long mark) const
{
    return mLength == 0 ? 0 : std::max(0L, std::min(mark, (long)mLength - 1));
}

float CTimeline::Fraction(long mark) const
{
    if (mLength == 0)
        return -1;
    return mLength == 1 ? 0.0f : (float)Clamp(mark) / (float)(mLength - 1);
}

long CTimeline::VertexAt(int x, int windowWidth) const
{
    // A window 109 wide has a bar spanning 100 pixels, so x 54 gives 0.5, vertex 5 of 11.
    float at = (float)(x - MARGIN) / (float)std::max(1, windowWidth - 2 * MARGIN - 1);
    return Clamp(lroundf(std::max(0.0f, std::min(1.0f, at)) * (float)(mLength == 0 ? 0 : mLength - 1)));
}

bool CTimeline::Contains(int y, int statusTop) const
{
    return Shown() && y >= statusTop - HEIGHT && y < statusTop;
}
