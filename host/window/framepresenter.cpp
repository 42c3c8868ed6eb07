/*
 * Puts a finished frame and its overlay on a renderer. Upload copies the frame into a streaming
 * texture; Present stretches that over the whole drawable, draws the overlay parts on top and
 * shows the result. Upload has to succeed before the first Present, or there is no frame to draw.
 * Present also stores the drawable's size, which the bar, timeline and help drawing lay themselves
 * out by, so those run only from within it.
 */
#include "framepresenter.h"

#include <SDL.h>
#include <string.h>

#include <algorithm>

#include "commandmenu.h"
#include "gl/textraster.h"
#include "timeline.h"

namespace
{

const unsigned char LABEL_COLOR[4] = {255, 220, 120, 255};
const unsigned char BAR_COLOR[4] = {230, 230, 230, 255};
const unsigned char HELP_TITLE_COLOR[4] = {255, 220, 120, 255};
const unsigned char HELP_COLOR[4] = {235, 235, 235, 255};
const unsigned char MENU_COLOR[4] = {240, 240, 240, 255};

// A help line "key  what it does" as its two columns; a line without the
// double space is one column.
void SplitHelpLine(const std::string& line, std::string& key, std::string& what)
{
    // "H  help" gives the key "H" and the text "help". When only blanks follow the gap, the whole
    // line stays the key.
    size_t gap = line.find("  ");
    size_t after = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    key = after == std::string::npos ? line : line.substr(0, gap);
    what = after == std::string::npos ? "" : line.substr(after);
}

} // namespace

// The renderer is not owned, but it must still exist here: SDL frees a renderer's textures along
// with it, which would leave these pointers stale.
CFramePresenter::~CFramePresenter()
{
    if (mpTexture)
        SDL_DestroyTexture(mpTexture);
    for (CTextTexture& text : mTexts)
        SDL_DestroyTexture(text.texture);
}

const CFramePresenter::CTextTexture* CFramePresenter::TextTexture(const std::string& text, int size)
{
    for (CTextTexture& drawn : mTexts)
        if (drawn.size == size && drawn.text == text)
        {
            drawn.used = true;
            return &drawn;
        }
    // mCoverage is a scratch buffer shared by all texts, with one byte a pixel and box.width bytes
    // a row. An empty box gets no texture, and DrawText then draws nothing.
    CTextBox box = TextCoverage(text, size, mCoverage);
    if (box.width == 0 || box.height == 0)
        return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(mpRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, box.width, box.height);
    void* pixels;
    int pitch;
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
    {
        if (texture)
            SDL_DestroyTexture(texture);
        return nullptr;
    }
    for (int y = 0; y < box.height; y++)
    {
        // Rows in the locked texture lie pitch bytes apart, which can be more than width * 4.
        unsigned char* row = static_cast<unsigned char*>(pixels) + (size_t)y * pitch;
        for (int x = 0; x < box.width; x++)
        {
            // The colour is multiplied in when the text is drawn, so white comes out as exactly
            // the colour asked for and one texture serves several colours.
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = mCoverage[(size_t)y * box.width + x];
        }
    }
    SDL_UnlockTexture(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    mTexts.push_back({text, size, texture, box.width, box.height, true});
    // The pointer holds only until mTexts next changes; DrawText uses it at once and does not keep
    // it.
    return &mTexts.back();
}

void CFramePresenter::DrawText(int x, int y, const std::string& text, int size, const unsigned char color[4])
{
    const CTextTexture* drawn = TextTexture(text, size);
    if (!drawn)
        return;
    // Set at every draw, since the texture may last have been tinted for another colour.
    SDL_SetTextureColorMod(drawn->texture, color[0], color[1], color[2]);
    SDL_SetTextureAlphaMod(drawn->texture, color[3]);
    SDL_Rect to = {x, y, drawn->width, drawn->height};
    SDL_RenderCopy(mpRenderer, drawn->texture, nullptr, &to);
}

void CFramePresenter::DropUnusedTexts()
{
    size_t kept = 0;
    for (CTextTexture& text : mTexts)
    {
        if (!text.used)
        {
            SDL_DestroyTexture(text.texture);
            continue;
        }
        text.used = false;
        mTexts[kept++] = std::move(text);
    }
    mTexts.resize(kept);
}

bool CFramePresenter::Upload(const unsigned char* rgba, int width, int height, std::string& error)
{
    // After a failed creation mpTexture is null, so the next Upload tries again even at an
    // unchanged size.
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
        // The frame replaces what lies under it; with blending, its alpha bytes would let the old
        // contents show through.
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
    // In a frame of 480 rows, texture row 0 takes source row 479. The source rows are packed, the
    // texture's are not, so each is copied by itself.
    size_t row = (size_t)width * 4;
    for (int y = 0; y < height; y++)
        memcpy(static_cast<unsigned char*>(pixels) + (size_t)y * pitch, rgba + (size_t)(height - 1 - y) * row, row);
    SDL_UnlockTexture(mpTexture);
    return true;
}

void CFramePresenter::OutputSize(int& width, int& height) const
{
    // A failed query reports 0 by 0, not a stale size.
    if (SDL_GetRendererOutputSize(mpRenderer, &width, &height) != 0)
        width = height = 0;
}

void CFramePresenter::DrawBar(int y, const char* text, const COverlayText& size)
{
    SDL_Rect bar = {0, y, mOutputWidth, size.bar};
    SDL_SetRenderDrawColor(mpRenderer, 0, 0, 0, 190);
    SDL_RenderFillRect(mpRenderer, &bar);
    // Centred in the bar's height: text of 14 in a bar of 20 starts 3 pixels down.
    DrawText(size.size / 3, y + (size.bar - size.size) / 2, text, size.size, BAR_COLOR);
}

void CFramePresenter::DrawTimeline(int y, float at)
{
    const int height = CTimeline::HEIGHT, margin = CTimeline::MARGIN;
    SDL_Rect bar = {0, y, mOutputWidth, height};
    SDL_SetRenderDrawColor(mpRenderer, 0, 0, 0, 150);
    SDL_RenderFillRect(mpRenderer, &bar);
    SDL_SetRenderDrawColor(mpRenderer, 90, 90, 100, 255);
    SDL_RenderDrawLine(mpRenderer, margin, y + height / 2, mOutputWidth - margin - 1, y + height / 2);
    // The tick is 5 pixels wide, and the 2 taken off centre it on its point. With a margin of 10
    // and a width of 820 the line runs from 10 to 809; at 0.5 the tick starts at 10 + 399 - 2 =
    // 407.
    SDL_Rect tick = {margin + (int)(at * (mOutputWidth - 2 * margin - 1)) - 2, y + 1, 5, height - 2};
    SDL_SetRenderDrawColor(mpRenderer, 50, 230, 255, 255);
    SDL_RenderFillRect(mpRenderer, &tick);
}

void CFramePresenter::DrawHelp(const std::vector<std::string>& lines, const COverlayText& text)
{
    // Smaller text where the window is too short for every line, down to
    // what still reads at all.
    const int SMALLEST = 7;
    // Three lines more than the text are asked for, to cover the margin and insets. 20 lines of 18
    // pixels need 23 * 18 = 414, so a height of 400 tries the next smaller size. At SMALLEST the
    // loop stops even if the lines still do not fit.
    COverlayText size = text;
    while (size.size > SMALLEST && (int)(lines.size() + 3) * size.line > mOutputHeight)
        size = OverlayTextOfSize(size.size - 1);
    // The box stands off the window's corner, and its text off the box's
    // edges, by a part of a line that grows with the text. The lines were
    // aligned for a font of one width: in this one the second column starts
    // after the widest key.
    int margin = size.line + 2, inset = size.size * 3 / 4;
    // Two passes, because the width of a two-column line depends on the widest key. Lines of one
    // column, such as a long title, do not push the second column out. Keys 30 and 50 wide at size
    // 14 put it at 50 + 14 = 64.
    std::vector<std::string> keys(lines.size()), whats(lines.size());
    int keyWidth = 0, width = 0;
    for (size_t i = 0; i < lines.size(); i++)
    {
        SplitHelpLine(lines[i], keys[i], whats[i]);
        if (!whats[i].empty())
            keyWidth = std::max(keyWidth, MeasureText(keys[i], size.size).width + size.size);
    }
    for (size_t i = 0; i < lines.size(); i++)
        width = std::max(width, whats[i].empty() ? MeasureText(keys[i], size.size).width
                                                 : keyWidth + MeasureText(whats[i], size.size).width);
    SDL_Rect box = {margin, margin, width + 2 * inset, (int)lines.size() * size.line + inset};
    SDL_SetRenderDrawColor(mpRenderer, 10, 10, 16, 225);
    SDL_RenderFillRect(mpRenderer, &box);
    SDL_SetRenderDrawColor(mpRenderer, 150, 150, 160, 255);
    SDL_RenderDrawRect(mpRenderer, &box);
    for (size_t i = 0; i < lines.size(); i++)
    {
        // Half the inset lies above the first line and half below the last, matching the single
        // inset in the box's height.
        int y = box.y + inset / 2 + (int)i * size.line + (size.line - size.size) / 2;
        const unsigned char* color = i == 0 ? HELP_TITLE_COLOR : HELP_COLOR;
        DrawText(box.x + inset, y, keys[i], size.size, color);
        if (!whats[i].empty())
            DrawText(box.x + inset + keyWidth, y, whats[i], size.size, color);
    }
}

void CFramePresenter::DrawMenu(const CCommandMenu& menu)
{
    const COverlayText& size = menu.Text();
    SDL_Rect box = {menu.Left(), menu.Top(), menu.Width(), menu.Height()};
    SDL_SetRenderDrawColor(mpRenderer, 20, 20, 28, 255);
    SDL_RenderFillRect(mpRenderer, &box);
    SDL_SetRenderDrawColor(mpRenderer, 150, 150, 160, 255);
    SDL_RenderDrawRect(mpRenderer, &box);
    for (int i = 0; i < (int)menu.Rows().size(); i++)
    {
        // RowTop is also what PickAt counts from, so a click finds the row drawn under it.
        int y = menu.RowTop(i);
        const std::string& row = menu.Rows()[i];
        // An empty row is a separator, drawn as a rule through the middle of its line.
        if (row.empty())
            SDL_RenderDrawLine(mpRenderer, box.x + 4, y + size.line / 2, box.x + box.w - 5, y + size.line / 2);
        else
            DrawText(box.x + size.size, y + (size.line - size.size) / 2, row, size.size, MENU_COLOR);
    }
}

void CFramePresenter::Present(const COverlay& overlay)
{
    // The text is laid out for the drawable, not for the frame: until a new
    // size has settled the frame is stretched to it, and the status line
    // stays on the window's bottom rows meanwhile.
    OutputSize(mOutputWidth, mOutputHeight);
    SDL_SetRenderDrawBlendMode(mpRenderer, SDL_BLENDMODE_NONE);
    // The copy covers the whole target, so no clearing is needed before it.
    SDL_RenderCopy(mpRenderer, mpTexture, nullptr, nullptr);
    // Fills and lines follow this mode; without it the half-transparent bars and help box would
    // hide the frame completely.
    SDL_SetRenderDrawBlendMode(mpRenderer, SDL_BLENDMODE_BLEND);
    const COverlayText& size = overlay.text;
    for (int i = 0; i < overlay.labelCount; i++)
        DrawText(overlay.labels[i].x, overlay.labels[i].y, overlay.labels[i].text, size.size, LABEL_COLOR);
    // bottom climbs as bars are stacked. With a height of 600, bars of 20 and a timeline of 16,
    // the status starts at 580, the timeline at 564 and the prompt at 544, or at 560 without a
    // timeline.
    int bottom = mOutputHeight - size.bar;
    DrawBar(bottom, overlay.status, size);
    if (overlay.timeline >= 0)
    {
        bottom -= CTimeline::HEIGHT;
        DrawTimeline(bottom, overlay.timeline);
    }
    if (overlay.prompt)
        DrawBar(bottom - size.bar, overlay.prompt, size);
    if (overlay.menu)
        DrawMenu(*overlay.menu);
    // Drawn last, so the help covers the menu where they overlap.
    if (overlay.help)
        DrawHelp(*overlay.help, size);
    SDL_RenderPresent(mpRenderer);
    DropUnusedTexts();
}
