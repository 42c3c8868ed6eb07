#include "textraster.h"

#include <SDL.h>
#include <SDL_test_font.h>
#include <string.h>

#include <vector>

namespace
{

// SDL's test font: one 8x8 cell a character, scaled to the height asked for.
const int CELL = 8;

size_t CodePoints(const std::string& utf8)
{
    size_t count = 0;
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

// The text in the font's own size, as one coverage byte a pixel, top row
// first; empty when SDL could not draw it.
std::vector<unsigned char> GlyphMask(const std::string& utf8, int width)
{
    std::vector<unsigned char> mask;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, CELL, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDLTest_DrawString(renderer, 0, 0, utf8.c_str());
        SDL_RenderPresent(renderer);
        mask.resize((size_t)width * CELL);
        for (int y = 0; y < CELL; y++)
        {
            const unsigned char* row = static_cast<const unsigned char*>(surface->pixels) + (size_t)y * surface->pitch;
            for (int x = 0; x < width; x++)
                mask[(size_t)y * width + x] = row[x * 4];
        }
        // The font keeps its glyphs as textures of the renderer it drew
        // with last, which is about to go.
        SDLTest_CleanupTextDrawing();
        SDL_DestroyRenderer(renderer);
    }
    if (surface)
        SDL_FreeSurface(surface);
    return mask;
}

} // namespace

CTextBox MeasureText(const std::string& utf8, int pixelHeight)
{
    CTextBox box;
    if (pixelHeight <= 0)
        return box;
    box.height = pixelHeight;
    // Square cells, as the font's are.
    box.width = (int)CodePoints(utf8) * pixelHeight;
    return box;
}

void BurnText(unsigned char* rgba, int frameWidth, int frameHeight, int x, int y, const std::string& utf8,
              int pixelHeight, const unsigned char color[4])
{
    CTextBox box = MeasureText(utf8, pixelHeight);
    int sourceWidth = (int)CodePoints(utf8) * CELL;
    if (box.width <= 0 || sourceWidth <= 0)
        return;
    std::vector<unsigned char> mask = GlyphMask(utf8, sourceWidth);
    if (mask.empty())
        return;
    for (int row = 0; row < box.height; row++)
    {
        int frameY = y + row;
        if (frameY < 0 || frameY >= frameHeight)
            continue;
        const unsigned char* in = &mask[(size_t)(row * CELL / box.height) * sourceWidth];
        unsigned char* out = rgba + (size_t)(frameHeight - 1 - frameY) * frameWidth * 4;
        for (int column = 0; column < box.width; column++)
        {
            int frameX = x + column;
            if (frameX < 0 || frameX >= frameWidth)
                continue;
            int alpha = in[column * sourceWidth / box.width] * color[3] / 255;
            unsigned char* p = out + (size_t)frameX * 4;
            for (int c = 0; c < 3; c++)
                p[c] = (unsigned char)((color[c] * alpha + p[c] * (255 - alpha)) / 255);
        }
    }
}
