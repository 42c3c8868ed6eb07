/*
 * Gathers lines as ranges of one shared point list, then draws them in one pass.
 */
#include "linebatch.h"

#include <GL/gl.h>

void CLineBatch::Begin(unsigned int mode, const float color[3])
{
    // first counts vertices, not floats: 12 floats stored give 4. The colour is kept as a pointer,
    // so it must stay valid until Draw.
    mPrimitives.push_back({mode, color, mPoints.size() / 3, 0});
}

void CLineBatch::Vertex(float x, float y, float z)
{
    mPoints.insert(mPoints.end(), {x, y, z});
    mPrimitives.back().count++;
}

void CLineBatch::Draw() const
{
    if (mPrimitives.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mPoints.data());
    for (const CPrimitive& primitive : mPrimitives)
    {
        glColor4f(primitive.color[0], primitive.color[1], primitive.color[2], 1);
        glDrawArrays(primitive.mode, (GLint)primitive.first, (GLsizei)primitive.count);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}
