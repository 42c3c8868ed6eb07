#include "legend.h"

#include <SDL.h>
#include <SDL_test_font.h>
#include <string.h>

#include "pathmarks.h"
#include "views.h"

namespace
{

const int ROW = 12;
const int SWATCH = 16;
const int PAD = 4;
// Below the view's label in the window.
const int TOP = 18;
const size_t MAX_NAME = 48;

std::string Shortened(const std::string& name)
{
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    return base.size() <= MAX_NAME ? base : base.substr(0, MAX_NAME - 3) + "...";
}

void Row(SDL_Renderer* renderer, int row, const float* color, const std::string& name)
{
    int y = PAD + row * ROW;
    SDL_Rect swatch = {PAD, y + 3, SWATCH, 4};
    SDL_SetRenderDrawColor(renderer, (Uint8)(color[0] * 255), (Uint8)(color[1] * 255), (Uint8)(color[2] * 255), 255);
    SDL_RenderFillRect(renderer, &swatch);
    SDL_SetRenderDrawColor(renderer, 235, 235, 235, 255);
    SDLTest_DrawString(renderer, PAD + SWATCH + 6, y + 1, name.c_str());
}

} // namespace

void CLegend::Compose(const std::vector<CDrawnLayer>& layers, const std::string& current, int frameHeight)
{
    mBitmap.clear();
    if (layers.empty() || frameHeight <= TOP)
        return;
    std::vector<std::string> names;
    for (const CDrawnLayer& layer : layers)
        names.push_back(Shortened(layer.name));
    names.push_back(Shortened(current.empty() ? "(now)" : current));
    size_t longest = 0;
    for (const std::string& name : names)
        longest = std::max(longest, name.size());
    mWidth = PAD * 2 + SWATCH + 6 + (int)longest * 8;
    mHeight = std::min(PAD * 2 + (int)names.size() * ROW, frameHeight - TOP);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, mWidth, mHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 170);
        SDL_RenderClear(renderer);
        static const float RED[3] = {1, 0, 0};
        for (size_t i = 0; i < names.size() && PAD + (int)i * ROW < mHeight; i++)
            Row(renderer, (int)i, i < layers.size() ? LayerColor(i) : RED, names[i]);
        SDL_RenderPresent(renderer);
        mBitmap.resize((size_t)mWidth * mHeight * 4);
        for (int y = 0; y < mHeight; y++)
            memcpy(&mBitmap[(size_t)y * mWidth * 4], static_cast<unsigned char*>(surface->pixels) + (size_t)y * surface->pitch,
                   (size_t)mWidth * 4);
        // The font keeps its glyphs as textures of the renderer it drew with
        // last, which is about to go.
        SDLTest_CleanupTextDrawing();
        SDL_DestroyRenderer(renderer);
    }
    if (surface)
        SDL_FreeSurface(surface);
}

void CLegend::Burn(const CViewport& viewport, int frameWidth, unsigned char* rgba) const
{
    if (mBitmap.empty())
        return;
    int width = std::min(mWidth, viewport.width - PAD), height = std::min(mHeight, viewport.height - TOP);
    for (int y = 0; y < height; y++)
    {
        int frameY = viewport.y + viewport.height - 1 - TOP - y;
        unsigned char* out = rgba + ((size_t)frameY * frameWidth + viewport.x + PAD) * 4;
        const unsigned char* in = &mBitmap[(size_t)y * mWidth * 4];
        for (int x = 0; x < width; x++, out += 4, in += 4)
            for (int c = 0; c < 3; c++)
                out[c] = (unsigned char)((in[c] * in[3] + out[c] * (255 - in[3])) / 255);
    }
}
