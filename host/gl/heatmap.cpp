/*
 * Counts how drawn paths fall on the cells of a grid in a view's plane, and draws the counts as
 * one textured rectangle. Build takes the bounds of the usable path vertices, fixes the cell size
 * and origin from them, then goes through the runs strip by strip, adding to mCounts by nodes or
 * by runs. DrawHeatGrid turns each count into a colour on a logarithmic ramp. It needs a grid that
 * Build has filled, and draws nothing for one without columns.
 */
#include "heatmap.h"

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include <algorithm>

#include "colourramp.h"
#include "optiontable.h"

namespace
{

// HeatMeasure indexes this with the enum's value, so the rows must stay in the enum's order.
// HEAT_OFF keeps its row for that reason, and the word functions skip it.
const CHeatMeasureDef MEASURES[HEAT_MEASURE_COUNT] = {
    {HEAT_OFF, "off", ""},
    {HEAT_TIME, "time", "nodes per cell"},
    {HEAT_TRAFFIC, "traffic", "runs per cell"},
};

bool Usable(const CDrawnPaths::CPoint& p)
{
    return IsSceneCoordinate(p.v[0]) && IsSceneCoordinate(p.v[1]) && IsSceneCoordinate(p.v[2]);
}

// Calls visit(column, row) on each cell a segment crosses, from its start's
// cell to its end's, in cell units from the grid's corner: a walk along the
// segment from one cell border to the next.
template <typename F>
void WalkCells(double x0, double y0, double x1, double y1, F visit)
{
    // floor rather than a plain cast, which would put -0.5 in cell 0 instead of cell -1.
    long cx = (long)floor(x0), cy = (long)floor(y0);
    const long ex = (long)floor(x1), ey = (long)floor(y1);
    const double dx = x1 - x0, dy = y1 - y0;
    const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    // The share of the segment that one cell's width takes on each axis. An axis without movement
    // gets infinity, so its border is never the nearer one.
    const double deltaX = dx != 0 ? 1 / fabs(dx) : INFINITY, deltaY = dy != 0 ? 1 / fabs(dy) : INFINITY;
    // The share of the segment at which the first border is met. From x 0.25 to 2.25, deltaX is
    // 0.5 and nextX is 0.75 * 0.5 = 0.375; the border after it is at 0.875.
    double nextX = dx != 0 ? (dx > 0 ? cx + 1 - x0 : x0 - cx) * deltaX : INFINITY;
    double nextY = dy != 0 ? (dy > 0 ? cy + 1 - y0 : y0 - cy) * deltaY : INFINITY;
    visit(cx, cy);
    // The number of border crossings is known from the two end cells, so the walk ends whatever
    // the rounding does. From cell (0, 0) to (2, 1) it takes three steps and visits four cells.
    for (long steps = labs(ex - cx) + labs(ey - cy); steps > 0; steps--)
    {
        // A tie goes to the row: from (0.5, 0.5) to (1.5, 1.5) the walk visits (0, 0), (0, 1) and
        // (1, 1).
        if (nextX < nextY)
        {
            cx += stepX;
            nextX += deltaX;
        }
        else
        {
            cy += stepY;
            nextY += deltaY;
        }
        visit(cx, cy);
    }
}

} // namespace

const CHeatMeasureDef& HeatMeasure(EHeatMeasure measure)
{
    return MEASURES[measure];
}

// Null for an unknown word, and for "off" as well.
const CHeatMeasureDef* HeatMeasureByWord(const std::string& word)
{
    for (const CHeatMeasureDef& def : MEASURES)
        if (def.measure != HEAT_OFF && word == def.word)
            return &def;
    return nullptr;
}

std::string HeatMeasureWords(const char* between, const char* last)
{
    std::vector<std::string> words;
    for (const CHeatMeasureDef& def : MEASURES)
        if (def.measure != HEAT_OFF)
            words.push_back(def.word);
    return JoinWords(words, between, last);
}

float ChooseCellSize(float span)
{
    // Written this way round so that a NaN span is caught along with zero and negative ones.
    if (!(span > 0))
        return 1;
    // Aims at no more than about a hundred cells along the span, in steps of 1, 2 or 5 times a
    // power of ten. A span of 3000 gives target 30 and power 10; 10 and 20 are too small, so the
    // cell is 50.
    double target = span / 100.0;
    double power = pow(10, floor(log10(target)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= target)
            return (float)(step * power);
    return (float)(10 * power);
}

void CHeatGrid::CellOf(float across, float up, int& column, int& row) const
{
    // Clamped so that rounding at the grid's edge cannot index outside mCounts.
    column = std::min(std::max((int)floorf((across - mOrigin[0]) / mCell), 0), mColumns - 1);
    row = std::min(std::max((int)floorf((up - mOrigin[1]) / mCell), 0), mRows - 1);
}

void CHeatGrid::CountNodes(const CDrawnPaths& paths, const CDrawnStrip& strip)
{
    const CPointStore& v = paths.Vertices();
    for (size_t i = strip.first; i < strip.first + strip.count; i++)
    {
        if (!Usable(v[i]))
            continue;
        int column, row;
        CellOf(v[i].v[mAxes[0]], v[i].v[mAxes[1]], column, row);
        mCounts[(size_t)row * mColumns + column]++;
    }
}

void CHeatGrid::CountSteps(const CDrawnPaths& paths, const CDrawnStrip& strip, uint32_t stamp)
{
    const CPointStore& v = paths.Vertices();
    auto visit = [this, stamp](long column, long row) {
        column = std::min(std::max(column, 0L), (long)mColumns - 1);
        row = std::min(std::max(row, 0L), (long)mRows - 1);
        size_t cell = (size_t)row * mColumns + column;
        // The stamp is the run's number, so a run that comes back to a cell, in this strip or a
        // later one, counts there once.
        if (mStamps[cell] == stamp)
            return;
        mStamps[cell] = stamp;
        mCounts[cell]++;
    };
    const CDrawnPaths::CPoint* previous = nullptr;
    for (size_t i = strip.first; i < strip.first + strip.count; i++)
    {
        if (!Usable(v[i]))
            continue;
        double x = (v[i].v[mAxes[0]] - mOrigin[0]) / mCell, y = (v[i].v[mAxes[1]] - mOrigin[1]) / mCell;
        // previous starts null in each strip, so no segment joins two strips. An unusable vertex
        // leaves it alone, so the walk goes straight from the last usable vertex to the next.
        if (previous)
            WalkCells((previous->v[mAxes[0]] - mOrigin[0]) / mCell, (previous->v[mAxes[1]] - mOrigin[1]) / mCell, x, y,
                      visit);
        else
            visit((long)floor(x), (long)floor(y));
        previous = &v[i];
    }
}

// axes gives the coordinate indices for across, up and depth. False when the runs hold no usable
// path vertex, which leaves the grid with no columns.
bool CHeatGrid::Build(const std::vector<CHeatRun>& runs, const int axes[3], EHeatMeasure measure, float cellSize)
{
    memcpy(mAxes, axes, sizeof mAxes);
    mBounds = CBounds();
    for (const CHeatRun& run : runs)
        for (size_t s = run.firstStrip; s < run.firstStrip + run.stripCount; s++)
        {
            const CDrawnStrip& strip = run.pPaths->Strips()[s];
            if (!IsPath(strip))
                continue;
            const CPointStore& v = run.pPaths->Vertices();
            for (size_t i = strip.first; i < strip.first + strip.count; i++)
                if (Usable(v[i]))
                    mBounds.Add(v[i].v[0], v[i].v[1], v[i].v[2]);
        }
    mColumns = mRows = 0;
    mMax = 0;
    mCounts.clear();
    if (mBounds.empty)
        return false;
    float mins[2] = {mBounds.mins[axes[0]], mBounds.mins[axes[1]]};
    float maxs[2] = {mBounds.maxs[axes[0]], mBounds.maxs[axes[1]]};
    mCell = cellSize > 0 ? cellSize : ChooseCellSize(std::max(maxs[0] - mins[0], maxs[1] - mins[1]));
    for (;;)
    {
        // The origin is a multiple of the cell, so the borders do not shift with the data. With
        // cell 50, a minimum of 130 gives origin 100, and a maximum of 420 gives floor(320 / 50) +
        // 1 = 7 columns.
        for (int i = 0; i < 2; i++)
            mOrigin[i] = floorf(mins[i] / mCell) * mCell;
        mColumns = (int)floorf((maxs[0] - mOrigin[0]) / mCell) + 1;
        mRows = (int)floorf((maxs[1] - mOrigin[1]) / mCell) + 1;
        if (mColumns <= MAX_HEAT_CELLS && mRows <= MAX_HEAT_CELLS)
            break;
        // Applies to a caller's cell size too; the origin is worked out again, as it depends on
        // the cell.
        mCell *= 2;
    }
    mCounts.assign((size_t)mColumns * mRows, 0);
    if (measure == HEAT_TRAFFIC)
        mStamps.assign(mCounts.size(), 0);
    uint32_t stamp = 0;
    for (const CHeatRun& run : runs)
    {
        // Raised before use, so the first run has 1 and differs from the zeros in mStamps.
        stamp++;
        for (size_t s = run.firstStrip; s < run.firstStrip + run.stripCount; s++)
        {
            const CDrawnStrip& strip = run.pPaths->Strips()[s];
            if (!IsPath(strip))
                continue;
            if (measure == HEAT_TRAFFIC)
                CountSteps(*run.pPaths, strip, stamp);
            else
                CountNodes(*run.pPaths, strip);
        }
    }
    mStamps.clear();
    mMax = *std::max_element(mCounts.begin(), mCounts.end());
    return true;
}

float HeatRampPosition(uint32_t count, uint32_t max)
{
    // Also keeps the logarithms defined: log(0) has no finite value, and a max of 1 would divide
    // by zero. Otherwise a count of 1 gives 0 and the max gives 1; 10 out of 1000 gives 1/3.
    if (count == 0 || max <= 1)
        return 1;
    return (float)(log((double)count) / log((double)max));
}

void DrawHeatGrid(const CHeatGrid& grid, float depth)
{
    if (grid.Columns() == 0)
        return;
    std::vector<uint32_t> texels((size_t)grid.Columns() * grid.Rows(), 0);
    for (int row = 0; row < grid.Rows(); row++)
        for (int column = 0; column < grid.Columns(); column++)
            if (uint32_t count = grid.At(column, row))
                texels[(size_t)row * grid.Columns() + column] = RampBytes(HeatRampPosition(count, grid.Max()));
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Nearest filtering keeps each cell one flat colour instead of blending it into its
    // neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, grid.Columns(), grid.Rows(), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The texel replaces the current colour, so whatever was drawn before does not tint the cells.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    // Empty cells are clear: what lies under them (the map, the grid) shows.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int* axes = grid.Axes();
    float x0 = grid.Origin()[0], y0 = grid.Origin()[1];
    // The far corner lies a whole number of cells from the origin, so each texel covers exactly
    // one cell.
    float x1 = x0 + grid.Columns() * grid.Cell(), y1 = y0 + grid.Rows() * grid.Cell();
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const float textureCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++)
    {
        float p[3];
        // axes places the corner in world coordinates, so the same code serves whichever plane the
        // view shows.
        p[axes[0]] = corners[i][0];
        p[axes[1]] = corners[i][1];
        p[axes[2]] = depth;
        glTexCoord2fv(textureCorners[i]);
        glVertex3fv(p);
    }
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}
