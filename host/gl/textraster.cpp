#include "textraster.h"

#include <SDL.h>
#include <SDL_test_font.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{

const char* const FONT_PATHS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
const int FALLBACK_SIZE = 8;

// One glyph at one size: its coverage bitmap, where it stands from the pen
// on the baseline, and how far it moves the pen.
struct CGlyph
{
    std::vector<unsigned char> coverage;
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
};

// The codepoints of a UTF-8 text; a byte that starts no valid sequence
// stands for itself, as Latin-1 would read it.
std::vector<uint32_t> Codepoints(const std::string& utf8)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();)
    {
        unsigned char c = (unsigned char)utf8[i];
        int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && c < 0xC0)
            extra = 0;
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = i + extra < utf8.size();
        for (int k = 1; valid && k <= extra; k++)
        {
            unsigned char next = (unsigned char)utf8[i + k];
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            out.push_back(c);
            i++;
            continue;
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

// The font, opened on first use, and the glyphs drawn so far.
class CFont
{
public:
    ~CFont()
    {
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }

    bool Open()
    {
        if (mbTried)
            return mFace != nullptr;
        mbTried = true;
        if (FT_Init_FreeType(&mLibrary) != 0)
            mLibrary = nullptr;
        for (const char* path : FONT_PATHS)
            if (mLibrary && !mFace && FT_New_Face(mLibrary, path, 0, &mFace) != 0)
                mFace = nullptr;
        if (!mFace)
            fprintf(stderr, "vekhost: warning: no DejaVu Sans font (%s); texts in pictures are in an 8x8 font\n",
                    FONT_PATHS[0]);
        return mFace != nullptr;
    }

    // The baseline's distance from the top of a line pixelHeight high.
    int Ascent(int pixelHeight) const
    {
        long span = mFace->ascender - mFace->descender;
        return span > 0 ? (int)(pixelHeight * (long)mFace->ascender / span) : pixelHeight;
    }

    const CGlyph& Glyph(uint32_t code, int pixelHeight)
    {
        uint64_t key = ((uint64_t)pixelHeight << 32) | code;
        auto found = mGlyphs.find(key);
        if (found != mGlyphs.end())
            return found->second;
        CGlyph& glyph = mGlyphs[key];
        // The em is sized so that ascent and descent together fill the line.
        long span = mFace->ascender - mFace->descender;
        int em = span > 0 ? (int)(pixelHeight * (long)mFace->units_per_EM / span) : pixelHeight;
        if (FT_Set_Pixel_Sizes(mFace, 0, (FT_UInt)std::max(em, 1)) != 0 ||
            FT_Load_Char(mFace, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
            return glyph;
        const FT_GlyphSlot slot = mFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.width = (int)bitmap.width;
        glyph.rows = (int)bitmap.rows;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = (int)((slot->advance.x + 32) >> 6);
        glyph.coverage.resize((size_t)glyph.width * glyph.rows);
        for (int row = 0; row < glyph.rows; row++)
            memcpy(&glyph.coverage[(size_t)row * glyph.width], bitmap.buffer + (ptrdiff_t)row * bitmap.pitch,
                   (size_t)glyph.width);
        return glyph;
    }

private:
    bool mbTried = false;
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
    std::unordered_map<uint64_t, CGlyph> mGlyphs;
};

CFont g_font;

// Blends coverage (0..255) of color into the frame pixel at (x, y) from
// the top, when it lies in the frame.
void Blend(unsigned char* rgba, int frameWidth, int frameHeight, int x, int y, int coverage, const unsigned char* color)
{
    if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight || coverage == 0)
        return;
    unsigned char* out = rgba + ((size_t)(frameHeight - 1 - y) * frameWidth + x) * 4;
    int alpha = coverage * color[3] / 255;
    for (int c = 0; c < 3; c++)
        out[c] = (unsigned char)((color[c] * alpha + out[c] * (255 - alpha)) / 255);
}

// The 8x8 font's coverage of a text, a byte a pixel, drawn by SDL's
// software renderer.
std::vector<unsigned char> FallbackCoverage(const std::string& text, int& width)
{
    width = (int)text.size() * FALLBACK_SIZE;
    std::vector<unsigned char> coverage;
    if (width == 0)
        return coverage;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, FALLBACK_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDLTest_DrawString(renderer, 0, 0, text.c_str());
        SDL_RenderPresent(renderer);
        coverage.resize((size_t)width * FALLBACK_SIZE);
        for (int y = 0; y < FALLBACK_SIZE; y++)
            for (int x = 0; x < width; x++)
                coverage[(size_t)y * width + x] =
                    static_cast<unsigned char*>(surface->pixels)[(size_t)y * surface->pitch + x * 4];
        // The font keeps its glyphs as textures of the renderer it drew
        // with last, which is about to go.
        SDLTest_CleanupTextDrawing();
        SDL_DestroyRenderer(renderer);
    }
    if (surface)
        SDL_FreeSurface(surface);
    return coverage;
}

// Calls put(x, y, coverage) for each pixel the text covers, with its box's
// top-left corner at (x, y); the pen stops once it passes column stopAt.
template <typename Put>
void WalkText(int x, int y, const std::string& utf8, int pixelHeight, int stopAt, Put put)
{
    if (!g_font.Open())
    {
        // Each 8x8 pixel becomes a pixelHeight/8 square, nearest first.
        int width;
        std::vector<unsigned char> coverage = FallbackCoverage(utf8, width);
        for (int row = 0; row < pixelHeight && !coverage.empty(); row++)
            for (int column = 0; column < width * pixelHeight / FALLBACK_SIZE; column++)
                put(x + column, y + row,
                    coverage[(size_t)(row * FALLBACK_SIZE / pixelHeight) * width +
                             column * FALLBACK_SIZE / pixelHeight]);
        return;
    }
    int baseline = y + g_font.Ascent(pixelHeight), pen = x;
    for (uint32_t code : Codepoints(utf8))
    {
        const CGlyph& glyph = g_font.Glyph(code, pixelHeight);
        for (int row = 0; row < glyph.rows; row++)
            for (int column = 0; column < glyph.width; column++)
                put(pen + glyph.left + column, baseline - glyph.top + row,
                    glyph.coverage[(size_t)row * glyph.width + column]);
        pen += glyph.advance;
        if (pen >= stopAt)
            break;
    }
}

} // namespace

CTextBox MeasureText(const std::string& utf8, int pixelHeight)
{
    CTextBox box;
    if (pixelHeight <= 0)
        return box;
    box.height = pixelHeight;
    if (!g_font.Open())
    {
        box.width = (int)utf8.size() * pixelHeight;
        return box;
    }
    for (uint32_t code : Codepoints(utf8))
        box.width += g_font.Glyph(code, pixelHeight).advance;
    return box;
}

void BurnText(unsigned char* rgba, int frameWidth, int frameHeight, int x, int y, const std::string& utf8,
              int pixelHeight, const unsigned char color[4])
{
    if (pixelHeight <= 0 || utf8.empty())
        return;
    WalkText(x, y, utf8, pixelHeight, frameWidth,
             [&](int px, int py, int coverage) { Blend(rgba, frameWidth, frameHeight, px, py, coverage, color); });
}

CTextBox TextCoverage(const std::string& utf8, int pixelHeight, std::vector<unsigned char>& coverage)
{
    CTextBox box = MeasureText(utf8, pixelHeight);
    coverage.assign((size_t)box.width * box.height, 0);
    if (box.width == 0)
        return box;
    WalkText(0, 0, utf8, pixelHeight, box.width, [&](int px, int py, int value) {
        if (px >= 0 && py >= 0 && px < box.width && py < box.height)
        {
            unsigned char& out = coverage[(size_t)py * box.width + px];
            out = (unsigned char)std::max((int)out, value);
        }
    });
    return box;
}
