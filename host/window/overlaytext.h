#ifndef VEKHOST_OVERLAYTEXT_H
#define VEKHOST_OVERLAYTEXT_H

#include <stddef.h>

#include <functional>
#include <string>

// The size of the window's texts (status line, prompt, labels, menu, help),
// which grows with the window's height so that it reads on a 4K screen as
// well as in a small window, and the rows the texts take.
struct COverlayText
{
    // The texts' pixel height, as MeasureText and BurnText take it.
    int size = 0;
    // One row of the menu or the help.
    int line = 0;
    // The status line's bar, and the prompt's.
    int bar = 0;

    bool operator==(const COverlayText& other) const
    {
        return size == other.size && line == other.line && bar == other.bar;
    }
};
COverlayText OverlayTextFor(int windowHeight);
// The rows of texts pixelHeight high.
COverlayText OverlayTextOfSize(int pixelHeight);

// The line compose gives for a character budget, measured at pixelHeight to
// fit in pixelWidth: the budget is the width over the font's mean advance,
// shrunk while the measured line is still too wide.
std::string FitToPixels(const std::function<std::string(size_t)>& compose, int pixelWidth, int pixelHeight);

#endif
