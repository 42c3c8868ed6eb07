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

} // namespace

bool CLayerStore::Keep(const std::string& name, const CDrawnPaths& paths)
{
    CDrawnLayer layer = {name, mPaths.Strips().size(), paths.Strips().size(), mPaths.Vertices().size()};
    if (!mPaths.Append(paths))
        return false;
    mColours.resize(mPaths.Vertices().size(), ColourBytes(LayerColor(mLayers.size())));
    for (size_t s = layer.firstStrip; s < mPaths.Strips().size(); s++)
    {
        mFirsts.push_back((int)mPaths.Strips()[s].first);
        mCounts.push_back((int)mPaths.Strips()[s].count);
    }
    mLevels.emplace_back();
    mLevels.back().Build(mPaths.Vertices().data(), &mPaths.Strips()[layer.firstStrip], layer.stripCount);
    mLayers.push_back(layer);
    return true;
}

void CLayerStore::Truncate(size_t strips, size_t vertices)
{
    mPaths.Truncate(strips, vertices);
    mColours.resize(vertices);
    mFirsts.resize(strips);
    mCounts.resize(strips);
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
    glVertexPointer(3, GL_FLOAT, sizeof(CDrawnPaths::CPoint), mPaths.Vertices().data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, mColours.data());
    const std::vector<CDrawnStrip>& strips = mPaths.Strips();
    for (size_t s = first, run; s < end; s = run)
    {
        for (run = s + 1; run < end && strips[run].mode == strips[s].mode;)
            run++;
        glMultiDrawArrays(strips[s].mode, &mFirsts[s], &mCounts[s], (GLsizei)(run - s));
    }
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
        const CPathLevels& levels = mLevels[l];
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
