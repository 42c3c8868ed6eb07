#include "framepresenter.h"

#include <SDL.h>
#include <SDL_test_font.h>
#include <string.h>

#include <algorithm>

#include "commandmenu.h"
#include "timeline.h"

CFramePresenter::~CFramePresenter()
{
    if (mpTexture)
        SDL_DestroyTexture(mpTexture);
    // The font's glyph textures belong to the renderer it last drew with.
    SDLTest_CleanupTextDrawing();
}

bool CFramePresenter::Upload(const unsigned char* rgba, int width, int height, std::string& error)
{
    if (!mpTexture || width != mWidth || height != mHeight)
    {
        if (mpTexture)
            SDL_DestroyTexture(mpTexture);
        mpTexture = SDL_CreateTexture(mpRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!mpTexture)
        {
            error = std::string("cannot make the window's picture: ") + SDL_GetError();
            return false;
        }
        SDL_SetTextureBlendMode(mpTexture, SDL_BLENDMODE_NONE);
        mWidth = width;
        mHeight = height;
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(mpTexture, nullptr, &pixels, &pitch) != 0)
    {
        error = std::string("cannot fill the window's picture: ") + SDL_GetError();
        return false;
    }
    size_t row = (size_t)width * 4;
    for (int y = 0; y < height; y++)
        memcpy(static_cast<unsigned char*>(pixels) + (size_t)y * pitch, rgba + (size_t)(height - 1 - y) * row, row);
    SDL_UnlockTexture(mpTexture);
    return true;
}

void CFramePresenter::OutputSize(int& width, int& height) const
{
    if (SDL_GetRendererOutputSize(mpRenderer, &width, &height) != 0)
        width = height = 0;
}

void CFramePresenter::DrawBar(int y, const char* text)
{
    SDL_Rect bar = {0, y, mOutputWidth, STATUS_HEIGHT};
    SDL_SetRenderDrawColor(mpRenderer, 0, 0, 0, 190);
    SDL_RenderFillRect(mpRenderer, &bar);
    SDL_SetRenderDrawColor(mpRenderer, 230, 230, 230, 255);
    SDLTest_DrawString(mpRenderer, 4, y + 3, text);
}

void CFramePresenter::DrawTimeline(int y, float at)
{
    const int height = CTimeline::HEIGHT, margin = CTimeline::MARGIN;
    SDL_Rect bar = {0, y, mOutputWidth, height};
    SDL_SetRenderDrawColor(mpRenderer, 0, 0, 0, 150);
    SDL_RenderFillRect(mpRenderer, &bar);
    SDL_SetRenderDrawColor(mpRenderer, 90, 90, 100, 255);
    SDL_RenderDrawLine(mpRenderer, margin, y + height / 2, mOutputWidth - margin - 1, y + height / 2);
    SDL_Rect tick = {margin + (int)(at * (mOutputWidth - 2 * margin - 1)) - 2, y + 1, 5, height - 2};
    SDL_SetRenderDrawColor(mpRenderer, 50, 230, 255, 255);
    SDL_RenderFillRect(mpRenderer, &tick);
}

void CFramePresenter::DrawHelp(const std::vector<std::string>& lines)
{
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, (int)line.size() * 8);
    SDL_Rect box = {16, 16, width + 16, (int)lines.size() * LINE_HEIGHT + 12};
    SDL_SetRenderDrawColor(mpRenderer, 10, 10, 16, 225);
    SDL_RenderFillRect(mpRenderer, &box);
    SDL_SetRenderDrawColor(mpRenderer, 150, 150, 160, 255);
    SDL_RenderDrawRect(mpRenderer, &box);
    for (size_t i = 0; i < lines.size(); i++)
    {
        if (i == 0)
            SDL_SetRenderDrawColor(mpRenderer, 255, 220, 120, 255);
        else
            SDL_SetRenderDrawColor(mpRenderer, 235, 235, 235, 255);
        SDLTest_DrawString(mpRenderer, box.x + 8, box.y + 6 + (int)i * LINE_HEIGHT, lines[i].c_str());
    }
}

void CFramePresenter::DrawMenu(const CCommandMenu& menu)
{
    int rows = (int)menu.Rows().size();
    SDL_Rect box = {menu.Left(), menu.Top(), menu.Width(), rows * menu.RowHeight() + 4};
    SDL_SetRenderDrawColor(mpRenderer, 20, 20, 28, 255);
    SDL_RenderFillRect(mpRenderer, &box);
    SDL_SetRenderDrawColor(mpRenderer, 150, 150, 160, 255);
    SDL_RenderDrawRect(mpRenderer, &box);
    for (int i = 0; i < rows; i++)
    {
        int y = menu.Top() + 2 + i * menu.RowHeight();
        const std::string& row = menu.Rows()[i];
        if (row.empty())
            SDL_RenderDrawLine(mpRenderer, box.x + 4, y + menu.RowHeight() / 2, box.x + box.w - 5,
                               y + menu.RowHeight() / 2);
        else
        {
            SDL_SetRenderDrawColor(mpRenderer, 240, 240, 240, 255);
            SDLTest_DrawString(mpRenderer, box.x + 8, y + 2, row.c_str());
            SDL_SetRenderDrawColor(mpRenderer, 150, 150, 160, 255);
        }
    }
}

void CFramePresenter::Present(const COverlay& overlay)
{
    // The text is laid out for the drawable, not for the frame: until a new
    // size has settled the frame is stretched to it, and the status line
    // stays on the window's bottom rows meanwhile.
    OutputSize(mOutputWidth, mOutputHeight);
    SDL_SetRenderDrawBlendMode(mpRenderer, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(mpRenderer, mpTexture, nullptr, nullptr);
    SDL_SetRenderDrawBlendMode(mpRenderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(mpRenderer, 255, 220, 120, 255);
    for (int i = 0; i < overlay.labelCount; i++)
        SDLTest_DrawString(mpRenderer, overlay.labels[i].x, overlay.labels[i].y, overlay.labels[i].text);
    int bottom = mOutputHeight - STATUS_HEIGHT;
    DrawBar(bottom, overlay.status);
    if (overlay.timeline >= 0)
    {
        bottom -= CTimeline::HEIGHT;
        DrawTimeline(bottom, overlay.timeline);
    }
    if (overlay.prompt)
        DrawBar(bottom - STATUS_HEIGHT, overlay.prompt);
    if (overlay.menu)
        DrawMenu(*overlay.menu);
    if (overlay.help)
        DrawHelp(*overlay.help);
    SDL_RenderPresent(mpRenderer);
}
