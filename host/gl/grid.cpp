#include "grid.h"

#include <GL/gl.h>
#include <math.h>

#include "camera.h"
#include "scene.h"

namespace
{

const int LINES_ACROSS = 32;

void GridColor(int index)
{
    if (index % 8 == 0)
        glColor3f(0.50f, 0.50f, 0.52f);
    else
        glColor3f(0.34f, 0.34f, 0.36f);
}

void GridLine(int index, float a0, float a1, float b, bool alongX, float z)
{
    GridColor(index);
    if (alongX)
    {
        glVertex3f(a0, b, z);
        glVertex3f(a1, b, z);
    }
    else
    {
        glVertex3f(b, a0, z);
        glVertex3f(b, a1, z);
    }
}

} // namespace

void DrawGroundGrid(const CBounds& bounds)
{
    float center[3], radius;
    SceneSphere(bounds, center, radius);
    float half = radius * 1.5f;
    float spacing = exp2f(ceilf(log2f(2 * half / LINES_ACROSS)));
    int first[2], last[2];
    for (int i = 0; i < 2; i++)
    {
        first[i] = (int)floorf((center[i] - half) / spacing);
        last[i] = (int)ceilf((center[i] + half) / spacing);
    }
    float z = bounds.empty ? 0 : bounds.mins[2];
    glBegin(GL_LINES);
    for (int j = first[1]; j <= last[1]; j++)
        GridLine(j, first[0] * spacing, last[0] * spacing, j * spacing, true, z);
    for (int i = first[0]; i <= last[0]; i++)
        GridLine(i, first[1] * spacing, last[1] * spacing, i * spacing, false, z);
    glEnd();
}

float DrawPlaneGrid(const float mins[2], const float maxs[2], int height, float minPixels)
{
    float perPixel = (maxs[1] - mins[1]) / (height > 0 ? height : 1);
    float spacing = exp2f(ceilf(log2f(perPixel * minPixels)));
    int first[2], last[2];
    for (int i = 0; i < 2; i++)
    {
        // Far from the origin line numbers leave int's range: no grid there.
        if (!(spacing > 0) || !(fabsf(mins[i] / spacing) < 1e9f) || !(fabsf(maxs[i] / spacing) < 1e9f))
            return 0;
        first[i] = (int)ceilf(mins[i] / spacing);
        last[i] = (int)floorf(maxs[i] / spacing);
    }
    // The plane's own coordinates: the view's modelview is the identity here.
    glBegin(GL_LINES);
    for (int i = first[0]; i <= last[0]; i++)
    {
        GridColor(i);
        glVertex2f(i * spacing, mins[1]);
        glVertex2f(i * spacing, maxs[1]);
    }
    for (int j = first[1]; j <= last[1]; j++)
    {
        GridColor(j);
        glVertex2f(mins[0], j * spacing);
        glVertex2f(maxs[0], j * spacing);
    }
    glEnd();
    return spacing;
}
