/*
 * Draws the line grids of the 3D and 2D views. Both functions choose a power of two as the
 * spacing, turn the area into ranges of whole line numbers, hand the lines to a CGridLines and
 * draw them together at the end. Line numbers count from the world origin, so lines keep their
 * places as the area moves, while the spacing stays the same.
 */
#include "grid.h"

#include <GL/gl.h>
#include <math.h>

#include "camera.h"
#include "linebatch.h"
#include "scene.h"

namespace
{

const int LINES_ACROSS = 32;

const float MAJOR_COLOR[3] = {0.50f, 0.50f, 0.52f};
const float MINOR_COLOR[3] = {0.34f, 0.34f, 0.36f};

// Every eighth line is brighter; a run of lines of one colour is one
// primitive.
class CGridLines
{
public:
    void Line(int index, float x0, float y0, float x1, float y1, float z)
    {
        // Negative line numbers work too, as -8 % 8 is 0.
        int major = index % 8 == 0;
        if (major != mMajor)
            mBatch.Begin(GL_LINES, major ? MAJOR_COLOR : MINOR_COLOR);
        mMajor = major;
        mBatch.Vertex(x0, y0, z);
        mBatch.Vertex(x1, y1, z);
    }
    void Draw() const { mBatch.Draw(); }

private:
    CLineBatch mBatch;
    // Equals neither 0 nor 1, so the first line begins a primitive.
    int mMajor = -1;
};

} // namespace

void DrawGroundGrid(const CBounds& bounds)
{
    float center[3], radius;
    SceneSphere(bounds, center, radius);
    float half = radius * 1.5f;
    // Rounding up keeps the square within 32 spacings: radius 10 gives half 15, then 30 / 32 =
    // 0.94 and a spacing of 1.
    float spacing = exp2f(ceilf(log2f(2 * half / LINES_ACROSS)));
    int first[2], last[2];
    for (int i = 0; i < 2; i++)
    {
        // Rounded outwards, so the grid covers the whole square.
        first[i] = (int)floorf((center[i] - half) / spacing);
        last[i] = (int)ceilf((center[i] + half) / spacing);
    }
    float z = bounds.empty ? 0 : bounds.mins[2];
    CGridLines lines;
    for (int j = first[1]; j <= last[1]; j++)
        lines.Line(j, first[0] * spacing, j * spacing, last[0] * spacing, j * spacing, z);
    for (int i = first[0]; i <= last[0]; i++)
        lines.Line(i, i * spacing, first[1] * spacing, i * spacing, last[1] * spacing, z);
    lines.Draw();
}

float DrawPlaneGrid(const float mins[2], const float maxs[2], int height, float minPixels)
{
    float perPixel = (maxs[1] - mins[1]) / (height > 0 ? height : 1);
    // At 0.5 units a pixel and minPixels 10, lines need 5 units between them, rounded up to 8. A
    // rectangle of no height gives 0, which the loop below turns away.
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
    CGridLines lines;
    for (int i = first[0]; i <= last[0]; i++)
        lines.Line(i, i * spacing, mins[1], i * spacing, maxs[1], 0);
    for (int j = first[1]; j <= last[1]; j++)
        lines.Line(j, mins[0], j * spacing, maxs[0], j * spacing, 0);
    lines.Draw();
    return spacing;
}
