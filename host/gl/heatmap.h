#ifndef VEKHOST_HEATMAP_H
#define VEKHOST_HEATMAP_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "drawnpaths.h"
#include "scene.h"

// What a heatmap counts in each cell of its grid.
enum EHeatMeasure
{
    HEAT_OFF,
    // Time spent: the nodes that lie in the cell.
    HEAT_TIME,
    // Traffic: the runs that pass the cell, each once, with the cells that
    // a step between two nodes crosses.
    HEAT_TRAFFIC,
    HEAT_MEASURE_COUNT
};

struct CHeatMeasureDef
{
    EHeatMeasure measure;
    // Its --heatmap word; "off" for none.
    const char* word;
    // What a cell's count is, as the scale bar says it.
    const char* unit;
};

const CHeatMeasureDef& HeatMeasure(EHeatMeasure measure);
// The measure a --heatmap word names (off excluded); null when none does.
const CHeatMeasureDef* HeatMeasureByWord(const std::string& word);
// "time|traffic": the words --heatmap takes, between them between and
// before the last one last.
std::string HeatMeasureWords(const char* between, const char* last);

// One run: its primitives among those of a store of paths; its line strips
// are what is counted.
struct CHeatRun
{
    const CDrawnPaths* pPaths;
    size_t firstStrip;
    size_t stripCount;
};

// The most cells a grid has along a side: a cell given smaller is widened
// to fit.
const int MAX_HEAT_CELLS = 2048;

// The cell size chosen for runs spanning span units on their longer side:
// about a hundredth of it, rounded up to 1, 2 or 5 times a power of ten, so
// that the scale bar's cell is a round number.
float ChooseCellSize(float span);

// The runs binned into square cells on the plane seen along a preset's
// depth axis, the cells' corners on multiples of the cell size.
class CHeatGrid
{
public:
    // Counts the runs' line strips seen with axes across, up and in depth,
    // in cells of cellSize units (0: chosen from the runs' extent);
    // vertices that are not usable coordinates are left out. False when
    // no run has a vertex to count.
    bool Build(const std::vector<CHeatRun>& runs, const int axes[3], EHeatMeasure measure, float cellSize);

    // The world axes across, up and in depth that it was built with.
    const int* Axes() const { return mAxes; }
    int Columns() const { return mColumns; }
    int Rows() const { return mRows; }
    float Cell() const { return mCell; }
    // The grid's corner with the lowest coordinates, across and up.
    const float* Origin() const { return mOrigin; }
    uint32_t At(int column, int row) const { return mCounts[(size_t)row * mColumns + column]; }
    uint32_t Max() const { return mMax; }
    // The box around the runs' counted vertices.
    const CBounds& Bounds() const { return mBounds; }
    // The cell a point lies in, across and up, clamped to the grid.
    void CellOf(float across, float up, int& column, int& row) const;

private:
    void CountSteps(const CDrawnPaths& paths, const CDrawnStrip& strip, uint32_t stamp);
    void CountNodes(const CDrawnPaths& paths, const CDrawnStrip& strip);

    int mAxes[3] = {0, 1, 2};
    int mColumns = 0;
    int mRows = 0;
    float mCell = 1;
    float mOrigin[2] = {0, 0};
    std::vector<uint32_t> mCounts;
    // Per cell: the last run that counted in it, plus one.
    std::vector<uint32_t> mStamps;
    uint32_t mMax = 0;
    CBounds mBounds;
};

// Where a count lies on the ramp: on a logarithmic scale from 1 (0) to
// the grid's largest (1), so that a cell many runs pass and one a single
// run touches both show; a count of 0 has no colour.
float HeatRampPosition(uint32_t count, uint32_t max);

// Draws the grid's counted cells as one textured quad on the plane, at
// depth along the depth axis, in the current matrices; empty cells stay
// clear.
void DrawHeatGrid(const CHeatGrid& grid, float depth);

#endif
