// The window's text size and the status line fitted to the window's width
// in pixels of that text.

#include <gtest/gtest.h>

#include "gl/textraster.h"
#include "window/overlaytext.h"
#include "window/viewstatus.h"

namespace
{

// The size follows the window's height but stops shrinking at a floor, which heights 192 and 480
// both reach.
TEST(OverlayText, GrowsWithTheWindowFromASmallestSize)
{
    COverlayText thumbnail = OverlayTextFor(192), small = OverlayTextFor(480), hd = OverlayTextFor(1080),
                 uhd = OverlayTextFor(2160);
    EXPECT_EQ(thumbnail, small);
    EXPECT_GE(small.size, 11);
    EXPECT_LT(small.size, hd.size);
    EXPECT_LT(hd.size, uhd.size);
    for (const COverlayText& text : {small, hd, uhd})
    {
        // A line must be taller than its letters and the bar taller than a line, or text would
        // touch its neighbours or the bar's edge.
        EXPECT_GT(text.line, text.size) << text.size;
        EXPECT_GT(text.bar, text.line) << text.size;
    }
}

struct CFitCase
{
    // In pixels, like the measured width of the text.
    int width;
    int size;
};
const CFitCase FIT_CASES[] = {{256, 11}, {640, 11}, {3840, 36}};

TEST(FitToPixels, AStatusLineKeepsItsNamesAndFitsTheMeasuredWidth)
{
    CStatusFacts facts;
    facts.view = "3D";
    facts.plugin = "vyrview";
    facts.file = "helix.vyr_3.dat";
    facts.map = "ashfen";
    facts.vertices = 400;
    // Far wider than any of the windows, so the line has to be shortened in each case.
    facts.console = std::string(400, 'm');
    for (const CFitCase& c : FIT_CASES)
    {
        // The function passed in builds a line for a budget of characters. FitToPixels picks the
        // budget whose line fits the width in pixels, since letters differ in width.
        std::string line = FitToPixels([&](size_t budget) { return StatusLine(facts, budget); }, c.width, c.size);
        EXPECT_LE(MeasureText(line, c.size).width, c.width) << c.width;
        // At 256 pixels there may not be room for the names, so only the width is checked there.
        if (c.width >= 640)
        {
            EXPECT_NE(std::string::npos, line.find("helix.vyr_3.dat | map ashfen | mmm")) << line;
            EXPECT_NE(std::string::npos, line.find("400 vertices")) << line;
        }
    }
    // A line that fits is left whole.
    facts.console = "loaded";
    // A budget of 1000 is more than this short line needs, so it gives the uncut text to compare
    // with.
    EXPECT_EQ(StatusLine(facts, 1000), FitToPixels([&](size_t budget) { return StatusLine(facts, budget); }, 640, 11));
}

TEST(FitToPixels, WideLettersGetAsManyAsFitAndNarrowOnesNoMoreThanFit)
{
    for (const CFitCase& c : FIT_CASES)
        for (char letter : {'W', 'i'})
        {
            auto letters = [&](size_t count) { return std::string(count, letter); };
            std::string line = FitToPixels(letters, c.width, c.size);
            EXPECT_LE(MeasureText(line, c.size).width, c.width) << letter << c.width;
            EXPECT_FALSE(line.empty()) << letter << c.width;
            if (letter == 'W')
            {
                // One more W would overflow, so the result is the longest that fits. For the
                // narrow letter only the upper bound is required, so it may stop short.
                EXPECT_GT(MeasureText(letters(line.size() + 1), c.size).width, c.width) << c.width;
            }
        }
}

} // namespace
