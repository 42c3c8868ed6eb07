/*
 * Draws a colour key straight into the pixels of an RGBA frame. The layout runs downwards from the
 * top-left: a darkened box, the title, the ramp one column at a time, then three labels. Filling
 * turns the rows over, since the frame is stored bottom row first. The labels take their values
 * from the same linear or logarithmic scale that callers can query.
 */
#include "scalebar.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "colourramp.h"
#include "textraster.h"
#include "views.h"

namespace
{

const int TEXT = 12;
const int PAD = 5;
const int RAMP_WIDTH = 200;
const int RAMP_HEIGHT = 10;
const int GAP = 3;
// Below the view's label in the window, as the legend is.
const int TOP = 18;
const unsigned char TEXT_COLOUR[4] = {235, 235, 235, 255};

// Blends a colour over a rectangle given from the frame's top-left, clipped
// to the frame.
void Fill(unsigned char* rgba, int frameWidth, int frameHeight, int x, int y, int width, int height,
          const unsigned char rgb[3], int alpha)
{
    for (int row = std::max(y, 0); row < std::min(y + height, frameHeight); row++)
    {
        // Row 0 of a frame 100 high starts at stored row 99. Only the three colour bytes are
        // blended; the frame's alpha stays.
        unsigned char* out = rgba + (size_t)(frameHeight - 1 - row) * frameWidth * 4;
        for (int column = std::max(x, 0); column < std::min(x + width, frameWidth); column++)
            for (int c = 0; c < 3; c++)
                out[column * 4 + c] = (unsigned char)((rgb[c] * alpha + out[column * 4 + c] * (255 - alpha)) / 255);
    }
}

} // namespace

double ScaleValueAt(const CScaleBar& bar, double t)
{
    // From 1 to 100 the middle is 10, not 50.5. A low of 0 or less has no usable ratio and falls
    // back to the linear scale.
    if (bar.logarithmic && bar.low > 0 && bar.high > bar.low)
        return bar.low * pow(bar.high / bar.low, t);
    return bar.low + (bar.high - bar.low) * t;
}

std::string ScaleLabel(double value)
{
    char text[32];
    if (fabs(value) < 1e6 && value == floor(value))
        snprintf(text, sizeof text, "%.0f", value);
    else
        snprintf(text, sizeof text, "%.3g", value);
    return text;
}

void BurnScaleBar(const CScaleBar& bar, const CViewport& viewport, int frameWidth, int frameHeight, unsigned char* rgba)
{
    CTextBox title = MeasureText(bar.title, TEXT);
    int width = std::max(RAMP_WIDTH, title.width) + 2 * PAD;
    int height = PAD + TEXT + GAP + RAMP_HEIGHT + GAP + TEXT + PAD;
    int right = viewport.x + viewport.width - PAD;
    // In a viewport narrower than the box, the box shrinks to start at the viewport's left edge.
    int left = std::max(viewport.x, right - width);
    // The viewport's y counts from the bottom: y 0 and height 300 in a frame 600 high give 318.
    int top = frameHeight - (viewport.y + viewport.height) + TOP;
    static const unsigned char BLACK[3] = {0, 0, 0};
    Fill(rgba, frameWidth, frameHeight, left, top, right - left, height, BLACK, 170);
    int x = left + PAD, y = top + PAD;
    BurnText(rgba, frameWidth, frameHeight, x, y, bar.title, TEXT, TEXT_COLOUR);
    y += TEXT + GAP;
    for (int i = 0; i < RAMP_WIDTH && x + i < right; i++)
    {
        unsigned char rgb[3];
        RampColour((float)i / (RAMP_WIDTH - 1), rgb);
        Fill(rgba, frameWidth, frameHeight, x + i, y, 1, RAMP_HEIGHT, rgb, 255);
    }
    y += RAMP_HEIGHT + GAP;
    // Rounded as they are shown: a middle count of 7.3 would read as a
    // count no cell can have.
    double middle = ScaleValueAt(bar, 0.5);
    if (bar.logarithmic)
        middle = round(middle);
    const std::string labels[3] = {ScaleLabel(bar.low), ScaleLabel(middle), ScaleLabel(bar.high)};
    for (int i = 0; i < 3; i++)
    {
        int labelWidth = MeasureText(labels[i], TEXT).width;
        // A label 20 wide lands at offsets 0, 90 and 180: flush left, centred, flush right.
        int at = x + (RAMP_WIDTH - labelWidth) * i / 2;
        BurnText(rgba, frameWidth, frameHeight, at, y, labels[i], TEXT, TEXT_COLOUR);
    }
}
