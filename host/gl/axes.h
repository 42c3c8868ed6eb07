#ifndef VEKHOST_AXES_H
#define VEKHOST_AXES_H

#include <string>

struct CViewport;

// What the host writes over a finished frame besides the legend: numbered
// ticks along an orthographic view's edges, a scale bar in the perspective
// view, and titles. All of it in text sized for the frame, so that it reads
// in a thumbnail and in a 4K window alike.

// The text's height in pixels for a frame this tall.
int TextPixelHeight(int frameHeight);
// Where the legend's top row starts, below the view's label and the title.
int LegendTop(int frameHeight);

// A frame to write on: RGBA, the bottom row first.
struct CFrameImage
{
    unsigned char* rgba;
    int width;
    int height;
};

// Ticks along the bottom and left edges of an orthographic view that shows
// mins..maxs across and up, numbered in world units, the axes named.
void BurnTicks(const CFrameImage& frame, const CViewport& viewport, const float mins[2], const float maxs[2],
               const char* acrossName, const char* upName);
// A bar at the view's bottom right as long as a round number of world
// units at the pivot, which unitsPerPixel tells, with that number.
void BurnScaleBar(const CFrameImage& frame, const CViewport& viewport, float unitsPerPixel);
// A title centred at the top of the viewport.
void BurnTitle(const CFrameImage& frame, const CViewport& viewport, const std::string& title);
// A note at the bottom left of the viewport, above the ticks' numbers.
void BurnNote(const CFrameImage& frame, const CViewport& viewport, const std::string& note);

// The round step (1, 2 or 5 times a power of ten) of at least least.
double RoundStep(double least);

#endif
