#include "pathmarks.h"

#include <GL/gl.h>
#include <math.h>

#include "linebatch.h"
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

// The layers' hues, in degrees: twelve steps from orange to magenta, the
// thirty degrees either side of red left out, red being what the plugin
// draws. Layers take them five steps apart from a blue, so that neighbours
// in the legend differ most.
const int HUES = 12;
const float FIRST_HUE = 35, LAST_HUE = 325;
const int HUE_STEP = 5, BLUE = 7;

// The colours of the first 2 * HUES layers: each hue bright, then darker
// for the second round.
struct CPalette
{
    float colors[2 * HUES][3];

    CPalette()
    {
        for (int i = 0; i < 2 * HUES; i++)
        {
            float hue = FIRST_HUE + (LAST_HUE - FIRST_HUE) * ((BLUE + i * HUE_STEP) % HUES) / (HUES - 1);
            float value = i < HUES ? 1.0f : 0.6f, saturation = 0.75f;
            // HSV to RGB: each channel's distance from its own hue sector.
            for (int c = 0; c < 3; c++)
            {
                float k = fmodf((c == 0 ? 5 : c == 1 ? 3 : 1) + hue / 60, 6);
                colors[i][c] = value - value * saturation * fmaxf(0, fminf(fminf(k, 4 - k), 1));
            }
        }
    }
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
void Chevron(CLineBatch& batch, float x, float y, float dx, float dy, const float* color)
{
    float length = hypotf(dx, dy);
    if (!(length > 0))
        return;
    dx /= length;
    dy /= length;
    batch.Begin(GL_LINE_STRIP, color);
    batch.Vertex(x - CHEVRON * (dx - dy * 0.6f), y - CHEVRON * (dy + dx * 0.6f), 0);
    batch.Vertex(x, y, 0);
    batch.Vertex(x - CHEVRON * (dx + dy * 0.6f), y - CHEVRON * (dy - dx * 0.6f), 0);
}

// The matrix is column by column, as glGetFloatv returns it, so a row's elements lie four apart.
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
    // A vertex with w of zero or less has no usable place on the screen; dividing by a negative w
    // would mirror it into view.
    if (!(clip[3] > 0))
        return false;
    // Maps -1..1 onto the viewport's own pixels: 0.5 in a width of 400 gives 300. The viewport's x
    // and y are not added.
    x = (clip[0] / clip[3] + 1) * v.width / 2;
    y = (clip[1] / clip[3] + 1) * v.height / 2;
    return isfinite(x) && isfinite(y);
}

// The chevrons of one strip, spread evenly along its vertices.
void DrawChevrons(CLineBatch& batch, const CScreen& screen, const CDrawnPaths& paths, const CDrawnStrip& strip,
                  const CViewport& v, const float* color)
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
        Chevron(batch, x, y, x - bx, y - by, color);
    }
}

// A square turned by 45 degrees, its corners half from (x, y).
void Diamond(CLineBatch& batch, float x, float y, float half, const float* color)
{
    batch.Begin(GL_LINE_LOOP, color);
    batch.Vertex(x, y - half, 0);
    batch.Vertex(x + half, y, 0);
    batch.Vertex(x, y + half, 0);
    batch.Vertex(x - half, y, 0);
}

// The shown file's strips are marked green at the start and white at the
// end; a layer's in its own colour, a square at the start and a diamond at
// the end, so that each mark says whose it is.
void DrawStripMarks(CLineBatch& batch, const CScreen& screen, const CDrawnPaths& paths, const CDrawnStrip& strip,
                    const CViewport& v, const float* layerColor)
{
    const CPointStore& points = paths.Vertices();
    float x, y;
    DrawChevrons(batch, screen, paths, strip, v, layerColor ? layerColor : END_COLOR);
    if (Project(screen, points[strip.first + strip.count - 1].v, v, x, y))
    {
        if (layerColor)
            Diamond(batch, x, y, SQUARE_HALF * 1.4f, layerColor);
        else
            Square(batch, x, y, SQUARE_HALF, END_COLOR);
    }
    if (Project(screen, points[strip.first].v, v, x, y))
        Square(batch, x, y, SQUARE_HALF, layerColor ? layerColor : START_COLOR);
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
    static const CPalette s_palette;
    return s_palette.colors[index % (2 * HUES)];
}

void DrawPathMarks(const std::vector<CMarkedPaths>& runs, const CViewport& viewport, bool marks, long mark)
{
    CScreen screen = EnterPixels(viewport);
    CLineBatch batch;
    for (const CMarkedPaths& run : runs)
    {
        const std::vector<CDrawnStrip>& strips = run.paths->Strips();
        bool first = true;
        for (size_t s = run.firstStrip; s < run.firstStrip + run.stripCount; s++)
        {
            const CDrawnStrip& strip = strips[s];
            if (!IsPath(strip))
                continue;
            if (marks)
                DrawStripMarks(batch, screen, *run.paths, strip, viewport, run.color);
            float x, y;
            const float* point = run.paths->Vertices()[strip.first + std::min((size_t)mark, strip.count - 1)].v;
            if (first && mark >= 0 && Project(screen, point, viewport, x, y))
                Cross(batch, x, y, SQUARE_HALF + 2, run.color ? run.color : MARK_COLOR);
            first = false;
        }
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
