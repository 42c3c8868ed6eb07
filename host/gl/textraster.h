#ifndef VEKHOST_TEXTRASTER_H
#define VEKHOST_TEXTRASTER_H

#include <string>

// Draws UTF-8 text into RGBA frames whose bottom row comes first (as glReadPixels gives them).
struct CTextBox
{
    int width = 0;
    int height = 0; // the line's height: ascent plus descent
};

CTextBox MeasureText(const std::string& utf8, int pixelHeight);
// Blends the text with its box's top-left corner at (x, y), counted from the frame's top-left pixel; clipped to the frame.
void BurnText(unsigned char* rgba, int frameWidth, int frameHeight, int x, int y, const std::string& utf8,
              int pixelHeight, const unsigned char color[4]);

#endif
