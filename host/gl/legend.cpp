/*
 * Draws a key to the layers and the current paths into a bitmap of its own, then blends that
 * bitmap into a frame's pixels. Compose has to run first: it makes the rows, sizes the bitmap to
 * the widest one and paints swatches and text. Burn only reads that result, so one composed legend
 * can go into several viewports. The two share the bitmap, its size and its offset from the top,
 * and an empty bitmap means there is nothing to draw.
 */
#include "legend.h"

#include <math.h>

#include <algorithm>

#include "axes.h"
#include "pathmarks.h"
#include "textraster.h"
#include "views.h"

namespace
{

// Counted in bytes, as std::string counts them.
const size_t MAX_NAME = 40;
// The opacity of the legend's black backdrop.
const int BACKDROP = 170;
// Its first channel is also the divisor when Compose raises the alpha under text, so full-strength
// text comes out opaque: 170 + 85 * 235 / 235 = 255.
const unsigned char WHITE[4] = {235, 235, 235, 255};
// What stands for the middle of a shortened name.
const char* const ELLIPSIS = "\xE2\x80\xA6";

struct CRow
{
    std::string text;
    unsigned char color[4];
};

size_t NodesIn(const CDrawnPaths& paths, size_t firstStrip, size_t stripCount)
{
    size_t nodes = 0;
    for (size_t s = firstStrip; s < firstStrip + stripCount; s++)
        if (IsPath(paths.Strips()[s]))
            nodes += paths.Strips()[s].count;
    return nodes;
}

CRow MakeRow(const std::string& name, size_t nodes, const float* color)
{
    CRow row;
    row.text = LegendName(name, MAX_NAME) + "  " + std::to_string(nodes) + (nodes == 1 ? " node" : " nodes");
    for (int c = 0; c < 3; c++)
        row.color[c] = (unsigned char)lroundf(color[c] * 255);
    row.color[3] = 255;
    return row;
}

} // namespace

std::string LegendName(const std::string& path, size_t most)
{
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The test on most also keeps tail below from wrapping round when most is 0.
    if (base.size() <= most || most < 3)
        return base;
    // The end keeps twice what the start does: a run's number and its
    // extension tell runs of one map apart.
    size_t head = most / 3, tail = most - 1 - head;
    // With most at 40 this keeps 13 bytes from the start and 26 from the end.
    return base.substr(0, head) + ELLIPSIS + base.substr(base.size() - tail);
}

void CLegend::Compose(const std::vector<CDrawnLayer>& layers, const CDrawnPaths& layerPaths, const std::string& current,
                      const CDrawnPaths& currentPaths, int frameHeight)
{
    mBitmap.clear();
    const int text = TextPixelHeight(frameHeight), row = text * 5 / 4, pad = text / 3 + 1, swatch = text * 3 / 2;
    mTop = LegendTop(frameHeight);
    if (layers.empty() || frameHeight <= mTop + row)
        return;
    // Rows that do not fit are dropped from the end, so the current paths' row goes first, then
    // the newest layers.
    int rows = std::min((int)layers.size() + 1, (frameHeight - mTop - 2 * pad) / row);
    std::vector<CRow> lines;
    for (int i = 0; i < rows && i < (int)layers.size(); i++)
        lines.push_back(
            MakeRow(layers[i].name, NodesIn(layerPaths, layers[i].firstStrip, layers[i].stripCount), LayerColor(i)));
    static const float RED[3] = {1, 0, 0};
    if (rows > (int)layers.size())
        lines.push_back(
            MakeRow(current.empty() ? "(now)" : current, NodesIn(currentPaths, 0, currentPaths.Strips().size()), RED));
    int widest = 0;
    for (const CRow& line : lines)
        widest = std::max(widest, MeasureText(line.text, text).width);
    // The three pads stand left of the swatch, between swatch and text, and right of the text.
    mWidth = pad * 3 + swatch + widest;
    mHeight = pad * 2 + (int)lines.size() * row;
    mBitmap.assign((size_t)mWidth * mHeight * 4, 0);
    // Swatches overwrite this alpha with 255, which is how the last loop tells them from backdrop
    // and leaves them alone.
    for (size_t i = 3; i < mBitmap.size(); i += 4)
        mBitmap[i] = BACKDROP;
    for (size_t i = 0; i < lines.size(); i++)
    {
        // Counted down from the legend's top edge, while the bitmap stores its bottom row first;
        // hence the flip where the swatch is written.
        int top = pad + (int)i * row;
        // The swatch: a bar as thick as a path drawn thick, mid-line.
        for (int y = top + row / 2 - text / 8 - 1; y <= top + row / 2 + text / 8; y++)
            for (int x = pad; x < pad + swatch; x++)
                std::copy(lines[i].color, lines[i].color + 4, &mBitmap[((size_t)(mHeight - 1 - y) * mWidth + x) * 4]);
        BurnText(mBitmap.data(), mWidth, mHeight, pad * 2 + swatch, top + (row - text) / 2, lines[i].text, text, WHITE);
    }
    // The bitmap is premultiplied: the text drawn over the black backdrop
    // covers what lies under it as much as it shows.
    for (size_t i = 0; i < mBitmap.size(); i += 4)
        if (mBitmap[i + 3] == BACKDROP)
            mBitmap[i + 3] = (unsigned char)std::min(
                255, BACKDROP + (255 - BACKDROP) * std::max({mBitmap[i], mBitmap[i + 1], mBitmap[i + 2]}) / WHITE[0]);
}

void CLegend::Burn(const CViewport& viewport, int frameWidth, unsigned char* rgba) const
{
    if (mBitmap.empty())
        return;
    const int left = 4;
    // Clips at the right and bottom; a viewport too small for the offsets gives a size of zero or
    // less, and the loops draw nothing.
    int width = std::min(mWidth, viewport.width - left), height = std::min(mHeight, viewport.height - mTop);
    for (int y = 0; y < height; y++)
    {
        int frameY = viewport.y + viewport.height - 1 - mTop - y;
        unsigned char* out = rgba + ((size_t)frameY * frameWidth + viewport.x + left) * 4;
        const unsigned char* in = &mBitmap[(size_t)(mHeight - 1 - y) * mWidth * 4];
        for (int x = 0; x < width; x++, out += 4, in += 4)
            for (int c = 0; c < 3; c++)
                out[c] = (unsigned char)(in[c] + out[c] * (255 - in[3]) / 255);
    }
}
