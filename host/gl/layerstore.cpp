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
}

void CLayerStore::Clear()
{
    Truncate(0, 0);
    mLayers.clear();
}

void CLayerStore::Draw() const
{
    if (mLayers.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(CDrawnPaths::CPoint), mPaths.Vertices().data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, mColours.data());
    const std::vector<CDrawnStrip>& strips = mPaths.Strips();
    for (size_t s = 0, end; s < strips.size(); s = end)
    {
        for (end = s + 1; end < strips.size() && strips[end].mode == strips[s].mode;)
            end++;
        glMultiDrawArrays(strips[s].mode, &mFirsts[s], &mCounts[s], (GLsizei)(end - s));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
