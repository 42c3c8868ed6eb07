#include "pathmarks.h"

#include <GL/gl.h>
#include <math.h>

#include "linebatch.h"
#include "racelead.h"
#include "views.h"

namespace
{

const float START_COLOR[3] = {0.1f, 0.9f, 0.2f};
const float END_COLOR[3] = {1, 1, 1};
const float MARK_COLOR[3] = {0.2f, 0.9f, 1};
const float PICK_COLOR[3] = {1, 0.3f, 0.9f};
const float SQUARE_HALF = 6;
const float CHEVRON = 7;
const int CHEVRONS = 4;

const float PALETTE[][3] = {
    {0.25f, 0.6f, 1}, {1, 0.65f, 0.15f}, {0.7f, 0.45f, 1}, {0.15f, 0.8f, 0.75f}, {0.9f, 0.9f, 0.25f},
};

struct CScreen
{
    float model[16];
    float projection[16];
};

void Square(CLineBatch& batch, float x, float y, float half, const float* color)
{
    batch.Begin(GL_LINE_LOOP, color);
    batch.Vertex(x - half, y - half, 0);
    batch.Vertex(x + half, y - half, 0);
    batch.Vertex(x + half, y + half, 0);
    batch.Vertex(x - half, y + half, 0);
}

void Cross(CLineBatch& batch, float x, float y, float half, const float* color)
{
    batch.Begin(GL_LINES, color);
    batch.Vertex(x - half, y - half, 0);
    batch.Vertex(x + half, y + half, 0);
    batch.Vertex(x - half, y + half, 0);
    batch.Vertex(x + half, y - half, 0);
}

// A V whose point is at (x, y), opening back against (dx, dy).
void Chevron(CLineBatch& batch, float x, float y, float dx, float dy)
{
    float length = hypotf(dx, dy);
    if (!(length > 0))
        return;
    dx /= length;
    dy /= length;
    batch.Begin(GL_LINE_STRIP, END_COLOR);
    batch.Vertex(x - CHEVRON * (dx - dy * 0.6f), y - CHEVRON * (dy + dx * 0.6f), 0);
    batch.Vertex(x, y, 0);
    batch.Vertex(x - CHEVRON * (dx + dy * 0.6f), y - CHEVRON * (dy - dx * 0.6f), 0);
}

void Transform(const float m[16], const float in[4], float out[4])
{
    for (int row = 0; row < 4; row++)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

bool Project(const CScreen& screen, const float p[3], const CViewport& v, float& x, float& y)
{
    float world[4] = {p[0], p[1], p[2], 1}, eye[4], clip[4];
    Transform(screen.model, world, eye);
    Transform(screen.projection, eye, clip);
    if (!(clip[3] > 0))
        return false;
    x = (clip[0] / clip[3] + 1) * v.width / 2;
    y = (clip[1] / clip[3] + 1) * v.height / 2;
    return isfinite(x) && isfinite(y);
}

// The chevrons of one strip, spread evenly along its vertices.
void DrawChevrons(CLineBatch& batch, const CScreen& screen, const CDrawnPaths& paths, const CDrawnStrip& strip,
                  const CViewport& v)
{
    const CPointStore& points = paths.Vertices();
    if (strip.count < 3)
        return;
    for (int n = 1; n <= CHEVRONS; n++)
    {
        size_t at = strip.first + strip.count * n / (CHEVRONS + 1);
        float x, y, bx, by;
        if (at == strip.first || !Project(screen, points[at].v, v, x, y) ||
            !Project(screen, points[at - 1].v, v, bx, by))
            continue;
        // A short step may not move a pixel: look twice as far back each
        // time for the way, to the strip's start at most, so that a path
        // that stands still costs a few projections a chevron, not a walk.
        for (size_t step = 2; hypotf(x - bx, y - by) < 1 && step / 2 < at - strip.first; step *= 2)
            Project(screen, points[step < at - strip.first ? at - step : strip.first].v, v, bx, by);
        Chevron(batch, x, y, x - bx, y - by);
    }
}

void DrawStripMarks(CLineBatch& batch, const CScreen& screen, const CDrawnPaths& paths, const CDrawnStrip& strip,
                    const CViewport& v)
{
    const CPointStore& points = paths.Vertices();
    float x, y;
    DrawChevrons(batch, screen, paths, strip, v);
    if (Project(screen, points[strip.first + strip.count - 1].v, v, x, y))
        Square(batch, x, y, SQUARE_HALF, END_COLOR);
    if (Project(screen, points[strip.first].v, v, x, y))
        Square(batch, x, y, SQUARE_HALF, START_COLOR);
}

void MarkVertex(CLineBatch& batch, const CScreen& screen, const CDrawnPaths& paths, const CDrawnStrip& strip,
                const CViewport& v, long mark, const float* color)
{
    float x, y;
    if (Project(screen, paths.Vertices()[strip.first + std::min((size_t)mark, strip.count - 1)].v, v, x, y))
        Cross(batch, x, y, SQUARE_HALF + 2, color);
}

// Takes the matrices the paths were drawn with, then readies drawing in
// the viewport's pixels.
CScreen EnterPixels(const CViewport& viewport)
{
    CScreen screen;
    glGetFloatv(GL_MODELVIEW_MATRIX, screen.model);
    glGetFloatv(GL_PROJECTION_MATRIX, screen.projection);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewport.width, 0, viewport.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLineWidth(2.0f);
    return screen;
}

// Puts the matrices back, for what is drawn over the marks.
void LeavePixels(const CScreen& screen)
{
    glLineWidth(1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(screen.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(screen.model);
}

} // namespace

const float* LayerColor(size_t index)
{
    return PALETTE[index % (sizeof PALETTE / sizeof PALETTE[0])];
}

void DrawPathMarks(const CDrawnPaths& paths, const CViewport& viewport, bool marks, long mark,
                   const CDrawnPaths& layerPaths, const std::vector<CDrawnLayer>& layers)
{
    CScreen screen = EnterPixels(viewport);
    CLineBatch batch;
    if (marks)
        for (const CDrawnStrip& strip : paths.Strips())
            if (IsPath(strip))
                DrawStripMarks(batch, screen, paths, strip, viewport);
    if (mark >= 0)
    {
        if (const CDrawnStrip* strip = FirstPath(paths, 0, paths.Strips().size()))
            MarkVertex(batch, screen, paths, *strip, viewport, mark, MARK_COLOR);
        for (size_t i = 0; i < layers.size(); i++)
            if (const CDrawnStrip* strip = FirstPath(layerPaths, layers[i].firstStrip, layers[i].stripCount))
                MarkVertex(batch, screen, layerPaths, *strip, viewport, mark, LayerColor(i));
    }
    batch.Draw();
    LeavePixels(screen);
}

void DrawPickedMarks(const std::vector<CDrawnPaths::CPoint>& picked, const CViewport& viewport)
{
    CScreen screen = EnterPixels(viewport);
    CLineBatch batch;
    for (const CDrawnPaths::CPoint& point : picked)
    {
        float x, y;
        if (!Project(screen, point.v, viewport, x, y))
            continue;
        Square(batch, x, y, SQUARE_HALF + 2, PICK_COLOR);
        Cross(batch, x, y, SQUARE_HALF - 2, PICK_COLOR);
    }
    batch.Draw();
    LeavePixels(screen);
}
