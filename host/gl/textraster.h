#ifndef VEKHOST_TEXTRASTER_H
#define VEKHOST_TEXTRASTER_H

#include <string>
#include <vector>

// Draws UTF-8 text into RGBA frames whose bottom row comes first (as
// glReadPixels gives them), in DejaVu Sans through FreeType, anti-aliased,
// each glyph rendered once per size. Without the font, one line says so and
// SDL's 8x8 font stands in, scaled to the size asked.
struct CTextBox
{
    int width = 0;
    int height = 0; // the line's height: ascent plus descent
};
CTextBox MeasureText(const std::string& utf8, int pixelHeight);
// Blends the text with its box's top-left corner at (x, y), counted from the frame's top-left pixel; clipped to the frame.
void BurnText(unsigned char* rgba, int frameWidth, int frameHeight, int x, int y, const std::string& utf8,
              int pixelHeight, const unsigned char color[4]);
// The text's coverage (0..255) in its box, a byte a pixel, rows from the top:
// for drawing it where a frame is not at hand, such as a texture.
CTextBox TextCoverage(const std::string& utf8, int pixelHeight, std::vector<unsigned char>& coverage);

#endif
