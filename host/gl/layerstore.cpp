#include "layerstore.h"

// glMultiDrawArrays is declared as an extension.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include "pathmarks.h"

namespace
{

uint32_t ColourBytes(const float* colour)
{
    unsigned char rgba[4] = {(unsigned char)lroundf(colour[0] * 255), (unsigned char)lroundf(colour[1] * 255),
                             (unsigned char)lroundf(colour[2] * 255), 255};
    uint32_t bytes;
    memcpy(&bytes, rgba, sizeof bytes);
    return bytes;
}

// Where one strip ends and the next starts in one draw of many (GL's fixed
// restart index for unsigned ints).
const unsigned int RESTART = 0xffffffffu;

// Whether a primitive is drawn with others of its kind in one call of
// indices: strips (between restarts) and the lists; the others are drawn
// as they were given.
bool DrawnByIndex(unsigned int mode)
{
    return mode == GL_LINE_STRIP || mode == GL_LINES || mode == GL_POINTS || mode == GL_TRIANGLES;
}

// A primitive's indices; what a list's last element lacks (a lone vertex
// of GL_LINES) is left out, as GL leaves it, so that it does not join the
// next primitive's.
void AppendIndices(const CDrawnStrip& strip, std::vector<unsigned int>& indices)
{
    size_t count = strip.count;
    if (strip.mode == GL_LINES)
        count -= count % 2;
    else if (strip.mode == GL_TRIANGLES)
        count -= count % 3;
    for (size_t i = 0; i < count; i++)
        indices.push_back((unsigned int)(strip.first + i));
    if (strip.mode == GL_LINE_STRIP)
        indices.push_back(RESTART);
}

} // namespace

bool CLayerStore::Keep(const std::string& name, const CDrawnPaths& paths)
{
    CDrawnLayer layer = {name, mPaths.Strips().size(), paths.Strips().size(), mPaths.Vertices().size()};
    if (!mPaths.Append(paths))
        return false;
    mColours.resize(mPaths.Vertices().size(), ColourBytes(LayerColor(mLayers.size())));
    for (size_t s = layer.firstStrip; s < mPaths.Strips().size(); s++)
    {
        const CDrawnStrip& strip = mPaths.Strips()[s];
        mFirsts.push_back((int)strip.first);
        mCounts.push_back((int)strip.count);
        mIndexFirsts.push_back(mIndices.size());
        if (DrawnByIndex(strip.mode))
            AppendIndices(strip, mIndices);
    }
    mLevels.emplace_back();
    mLayers.push_back(layer);
    return true;
}

void CLayerStore::Truncate(size_t strips, size_t vertices)
{
    mPaths.Truncate(strips, vertices);
    mColours.resize(vertices);
    mFirsts.resize(strips);
    mCounts.resize(strips);
    mIndices.resize(strips < mIndexFirsts.size() ? mIndexFirsts[strips] : mIndices.size());
    mIndexFirsts.resize(strips);
}

void CLayerStore::DropNewest()
{
    if (mLayers.empty())
        return;
    Truncate(mLayers.back().firstStrip, mLayers.back().firstVertex);
    mLayers.pop_back();
    mLevels.pop_back();
}

void CLayerStore::Clear()
{
    Truncate(0, 0);
    mLayers.clear();
    mLevels.clear();
}

void CLayerStore::DrawStored(size_t first, size_t end) const
{
    if (first == end)
        return;
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    glVertexPointer(3, GL_FLOAT, sizeof(CDrawnPaths::CPoint), mPaths.Vertices().data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, mColours.data());
    // Each run of primitives of one kind in one call, in the store's order.
    const std::vector<CDrawnStrip>& strips = mPaths.Strips();
    for (size_t s = first, run; s < end; s = run)
    {
        unsigned int mode = strips[s].mode;
        for (run = s + 1; run < end && strips[run].mode == mode;)
            run++;
        if (!DrawnByIndex(mode))
        {
            glMultiDrawArrays(mode, &mFirsts[s], &mCounts[s], (GLsizei)(run - s));
            continue;
        }
        size_t last = run < strips.size() ? mIndexFirsts[run] : mIndices.size();
        glDrawElements(mode, (GLsizei)(last - mIndexFirsts[s]), GL_UNSIGNED_INT, mIndices.data() + mIndexFirsts[s]);
    }
    glDisable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    glDisableClientState(GL_COLOR_ARRAY);
}

void CLayerStore::Draw(bool thinned) const
{
    if (mLayers.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    // The layers drawn whole go in runs of as many as come in a row, the
    // others one by one from their level.
    size_t runFrom = 0;
    for (size_t l = 0; l < mLayers.size(); l++)
    {
        CPathLevels& levels = mLevels[l];
        if (thinned && !levels.Built())
            levels.Build(mPaths.Vertices().data(), &mPaths.Strips()[mLayers[l].firstStrip], mLayers[l].stripCount);
        const CPathLevels::CLevel* level =
            thinned && !levels.Levels().empty() ? levels.Pick(QuarterPixelTolerance(levels.Bounds())) : nullptr;
        if (!level)
            continue;
        DrawStored(runFrom, mLayers[l].firstStrip);
        runFrom = mLayers[l].firstStrip + mLayers[l].stripCount;
        const unsigned char* colour = reinterpret_cast<const unsigned char*>(&mColours[mLayers[l].firstVertex]);
        glColor4f(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
        glVertexPointer(3, GL_FLOAT, sizeof(CDrawnPaths::CPoint), level->points.data());
        const std::vector<CDrawnStrip>& primitives = level->primitives;
        for (size_t s = 0, run; s < primitives.size(); s = run)
        {
            for (run = s + 1; run < primitives.size() && primitives[run].mode == primitives[s].mode;)
                run++;
            glMultiDrawArrays(primitives[s].mode, &level->firsts[s], &level->counts[s], (GLsizei)(run - s));
        }
    }
    DrawStored(runFrom, mPaths.Strips().size());
    glDisableClientState(GL_VERTEX_ARRAY);
}
