#include "pathmarks.h"

#include <GL/gl.h>
#include <math.h>

#include "views.h"

namespace
{

const float START_COLOR[3] = {0.1f, 0.9f, 0.2f};
const float END_COLOR[3] = {1, 1, 1};
const float MARK_COLOR[3] = {0.2f, 0.9f, 1};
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

void Square(float x, float y, float half, const float* color)
{
    glColor3fv(color);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x - half, y - half);
    glVertex2f(x + half, y - half);
    glVertex2f(x + half, y + half);
    glVertex2f(x - half, y + half);
    glEnd();
}

void Cross(float x, float y, float half, const float* color)
{
    glColor3fv(color);
    glBegin(GL_LINES);
    glVertex2f(x - half, y - half);
    glVertex2f(x + half, y + half);
    glVertex2f(x - half, y + half);
    glVertex2f(x + half, y - half);
    glEnd();
}

// A V whose point is at (x, y), opening back against (dx, dy).
void Chevron(float x, float y, float dx, float dy)
{
    float length = hypotf(dx, dy);
    if (!(length > 0))
        return;
    dx /= length;
    dy /= length;
    glColor3fv(END_COLOR);
    glBegin(GL_LINE_STRIP);
    glVertex2f(x - CHEVRON * (dx - dy * 0.6f), y - CHEVRON * (dy + dx * 0.6f));
    glVertex2f(x, y);
    glVertex2f(x - CHEVRON * (dx + dy * 0.6f), y - CHEVRON * (dy - dx * 0.6f));
    glEnd();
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
void DrawChevrons(const CScreen& screen, const CDrawnPaths& paths, const CDrawnStrip& strip, const CViewport& v)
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
        // A short step may not move a pixel: look further back for the way.
        for (size_t back = at - 1; back > strip.first && hypotf(x - bx, y - by) < 1; back--)
            Project(screen, points[back - 1].v, v, bx, by);
        Chevron(x, y, x - bx, y - by);
    }
}

void DrawStripMarks(const CScreen& screen, const CDrawnPaths& paths, const CDrawnStrip& strip, const CViewport& v)
{
    const CPointStore& points = paths.Vertices();
    float x, y;
    DrawChevrons(screen, paths, strip, v);
    if (Project(screen, points[strip.first + strip.count - 1].v, v, x, y))
        Square(x, y, SQUARE_HALF, END_COLOR);
    if (Project(screen, points[strip.first].v, v, x, y))
        Square(x, y, SQUARE_HALF, START_COLOR);
}

} // namespace

const float* LayerColor(size_t index)
{
    return PALETTE[index % (sizeof PALETTE / sizeof PALETTE[0])];
}

void DrawPathMarks(const CDrawnPaths& paths, const CViewport& viewport, bool marks, long mark)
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
    bool first = true;
    for (const CDrawnStrip& strip : paths.Strips())
    {
        if (strip.mode != GL_LINE_STRIP || strip.count == 0)
            continue;
        if (marks)
            DrawStripMarks(screen, paths, strip, viewport);
        float x, y;
        if (first && mark >= 0 && Project(screen, paths.Vertices()[strip.first + std::min((size_t)mark, strip.count - 1)].v,
                                          viewport, x, y))
            Cross(x, y, SQUARE_HALF + 2, MARK_COLOR);
        first = false;
    }
    glLineWidth(1.0f);
}
