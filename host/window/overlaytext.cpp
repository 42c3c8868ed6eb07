#include "overlaytext.h"

#include <algorithm>

#include "gl/textraster.h"

namespace
{

// The smallest text DejaVu Sans still reads well at, anti-aliased.
const int SMALLEST_TEXT = 11;
// A window this many text lines high: 18-pixel text at 1080 rows, 36 at 4K.
const int LINES_A_WINDOW = 60;
// Where the mean advance is measured: lower-case, digits and the
// separators that status lines are made of.
const char* const SAMPLE = "abcdefghijklmnopqrstuvwxyz 0123456789 | .,/";

} // namespace

COverlayText OverlayTextFor(int windowHeight)
{
    return OverlayTextOfSize(std::max(SMALLEST_TEXT, windowHeight / LINES_A_WINDOW));
}

COverlayText OverlayTextOfSize(int pixelHeight)
{
    COverlayText text;
    text.size = pixelHeight;
    text.line = text.size + std::max(3, text.size / 4);
    text.bar = text.line + 2;
    return text;
}

std::string FitToPixels(const std::function<std::string(size_t)>& compose, int pixelWidth, int pixelHeight)
{
    if (pixelWidth <= 0)
        return compose(0);
    CTextBox sample = MeasureText(SAMPLE, pixelHeight);
    size_t sampleLength = std::string(SAMPLE).size();
    size_t budget = sample.width > 0 ? (size_t)pixelWidth * sampleLength / (size_t)sample.width : 0;
    std::string line = compose(budget);
    for (int width = MeasureText(line, pixelHeight).width; width > pixelWidth && budget > 0;
         width = MeasureText(line, pixelHeight).width)
    {
        // Shrink in proportion to the overshoot, by one character at least.
        size_t scaled = budget * (size_t)pixelWidth / (size_t)width;
        budget = std::min(budget - 1, scaled);
        line = compose(budget);
    }
    return line;
}
