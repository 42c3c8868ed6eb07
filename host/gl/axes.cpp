/*
 * Burns axis ticks, a scale bar, titles and notes straight into a frame's pixels. Positions are
 * measured from the viewport's top-left corner, and Plot and Text turn them into places in the
 * frame, whose viewports are counted from the bottom up. Sizes follow from the frame's height by
 * way of TextPixelHeight, so marks and text grow together.
 */
#include "axes.h"

#include <math.h>

#include <algorithm>

#include "drawnpaths.h"
#include "textraster.h"
#include "views.h"

namespace
{

const unsigned char INK[4] = {215, 215, 215, 255};
const unsigned char TITLE_INK[4] = {255, 220, 120, 255};
// The window's view label, in its 8x8 font, takes the top rows.
const int LABEL_ROWS = 18;

// A pixel at (x, y) from the viewport's top-left corner, when it is in the
// viewport.
void Plot(const CFrameImage& frame, const CViewport& v, int x, int y, const unsigned char* color)
{
    if (x < 0 || y < 0 || x >= v.width || y >= v.height)
        return;
    // Rows are stored bottom first: in a viewport 100 high at y 0, the top row is frame row 99.
    int frameY = v.y + v.height - 1 - y;
    if (v.x + x >= frame.width || frameY < 0 || frameY >= frame.height)
        return;
    unsigned char* out = frame.rgba + ((size_t)frameY * frame.width + v.x + x) * 4;
    for (int c = 0; c < 3; c++)
        out[c] = color[c];
}

// Text with its top-left corner at (x, y) from the viewport's top-left.
void Text(const CFrameImage& frame, const CViewport& v, int x, int y, const std::string& text, int size,
          const unsigned char* color)
{
    BurnText(frame.rgba, frame.width, frame.height, v.x + x, frame.height - v.y - v.height + y, text, size, color);
}

// The ticks of one edge: the world range lo..hi over length pixels; at
// each tick, place draws its mark and number at that many pixels along.
template <typename PLACE>
void Ticks(float lo, float hi, int length, int least, PLACE place)
{
    if (!(hi > lo) || length <= 0)
        return;
    // A range of -1000 to 1000 over 800 pixels is 2.5 units a pixel; with at least 140 pixels
    // between ticks the step is RoundStep(350), 500, and the ticks fall at 0, 200, 400, 600 and
    // 800 pixels.
    double perPixel = (hi - lo) / length, step = RoundStep(perPixel * least);
    // Repeated adding can leave a tiny remainder where 0 belongs, so a tick that near is written
    // as 0.
    for (double t = ceil(lo / step) * step; t <= hi; t += step)
        place((int)lround((t - lo) / perPixel), ShortNumber(fabs(t) < step / 2 ? 0 : t));
}

} // namespace

int TextPixelHeight(int frameHeight)
{
    // A frame 1080 high gets 27; the limits keep text readable in small frames and modest in large
    // ones.
    return std::max(10, std::min(40, frameHeight / 40));
}

int LegendTop(int frameHeight)
{
    return LABEL_ROWS + TextPixelHeight(frameHeight) * 3 / 2;
}

double RoundStep(double least)
{
    if (!(least > 0) || !isfinite(least))
        return 1;
    // For 0.03 the power is 0.01 and the first factor to reach it is 5, so the step is 0.05.
    double power = pow(10, floor(log10(least)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= least)
            return factor * power;
    return 10 * power;
}

void BurnTicks(const CFrameImage& frame, const CViewport& v, const float mins[2], const float maxs[2],
               const char* acrossName, const char* upName)
{
    const int size = TextPixelHeight(frame.height), tick = size / 2 + 2, least = size * 7;
    Ticks(mins[0], maxs[0], v.width, least, [&](int x, const std::string& number) {
        for (int y = v.height - tick; y < v.height; y++)
            Plot(frame, v, x, y, INK);
        Text(frame, v, x + 2, v.height - tick - size, number, size, INK);
    });
    // Here y counts up from the bottom, as the values do, and is turned over for drawing.
    Ticks(mins[1], maxs[1], v.height, least, [&](int y, const std::string& number) {
        for (int x = 0; x < tick; x++)
            Plot(frame, v, x, v.height - 1 - y, INK);
        Text(frame, v, tick + 2, v.height - 1 - y - size / 2, number, size, INK);
    });
    Text(frame, v, v.width - MeasureText(acrossName, size).width - 4, v.height - tick - 2 * size, acrossName, size,
         TITLE_INK);
    Text(frame, v, tick + 2, LegendTop(frame.height) - size, upName, size, TITLE_INK);
}

void BurnScaleBar(const CFrameImage& frame, const CViewport& v, float unitsPerPixel)
{
    if (!(unitsPerPixel > 0) || !isfinite(unitsPerPixel))
        return;
    const int size = TextPixelHeight(frame.height);
    // The bar aims at an eighth of the width, taken up to a round number: 2.5 units a pixel over
    // 800 pixels asks for 250 and gets 500 units, 200 pixels long.
    double units = RoundStep(unitsPerPixel * v.width / 8);
    int length = (int)lround(units / unitsPerPixel), right = v.width - size, y = v.height - size * 2;
    for (int x = right - length; x <= right; x++)
        for (int thick = 0; thick < std::max(2, size / 6); thick++)
            Plot(frame, v, x, y + thick, INK);
    for (int x : {right - length, right})
        for (int up = -size / 3; up <= size / 3; up++)
            Plot(frame, v, x, y + up, INK);
    std::string label = ShortNumber(units) + " units";
    Text(frame, v, right - length / 2 - MeasureText(label, size).width / 2, y - size * 3 / 2, label, size, INK);
}

void BurnTitle(const CFrameImage& frame, const CViewport& v, const std::string& title)
{
    const int size = TextPixelHeight(frame.height);
    if (title.empty())
        return;
    Text(frame, v, (v.width - MeasureText(title, size).width) / 2, LABEL_ROWS / 3, title, size, TITLE_INK);
}

void BurnNote(const CFrameImage& frame, const CViewport& v, const std::string& note)
{
    const int size = TextPixelHeight(frame.height);
    // Starts four text heights above the bottom, higher than the axis name that BurnTicks writes
    // there.
    Text(frame, v, size * 4, v.height - size * 4, note, size, TITLE_INK);
}
