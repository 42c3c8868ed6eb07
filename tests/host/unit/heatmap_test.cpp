// The heatmap's grid: what each measure counts in a cell, and the cell size
// chosen from the runs' extent.

#include <GL/gl.h>
#include <math.h>

#include <vector>

#include <gtest/gtest.h>

#include "gl/heatmap.h"

namespace
{

// Columns follow x and rows follow y, as seen from above.
const int TOP_AXES[3] = {0, 1, 2};
const float CELL = 10;

// Two runs, one strip each: a loop of 40 nodes inside the cell from (0, 0)
// to (10, 10), and a run of three nodes along y = 5 from x = -15 to 25, then
// up to (25, 25), whose first step crosses the cells from x = -10 to 20
// without a node in them.
struct CLoopAndPass
{
    CDrawnPaths paths;
    std::vector<CHeatRun> runs;

    CLoopAndPass()
    {
        // The circle has radius 3 about (5, 5), so its nodes and the steps between them stay
        // within 2 to 8 on both axes and never touch a neighbouring cell.
        paths.Begin(GL_LINE_STRIP);
        for (int i = 0; i < 40; i++)
            paths.Add(5 + 3 * cosf(i * 0.5f), 5 + 3 * sinf(i * 0.5f), 0);
        paths.End();
        paths.Begin(GL_LINE_STRIP);
        paths.Add(-15, 5, 0);
        paths.Add(25, 5, 0);
        paths.Add(25, 25, 0);
        paths.End();
        // The runs point at the paths member of this same object, so a copy of the fixture would
        // still refer to the original's paths.
        runs = {{&paths, 0, 1}, {&paths, 1, 1}};
    }
};

struct CCellCase
{
    const char* name;
    EHeatMeasure measure;
    // A point inside the cell meant, not its indices. CellOf turns it into a column and a row, so
    // the table does not depend on the grid's origin.
    float x, y;
    uint32_t count;
};

void PrintTo(const CCellCase& c, std::ostream* os)
{
    *os << c.name;
}

// At (5, 5) traffic is 2: the loop counts once for all its 40 nodes, and the passing run once for
// the step that crosses there. At (-5, 5) that step counts for traffic, but no node lies there, so
// the time is 0.
const CCellCase CELL_CASES[] = {
    {"TimeSpentCountsEveryNodeOfTheLoop", HEAT_TIME, 5, 5, 40},
    {"TrafficCountsEachRunOnceInTheLoopsCell", HEAT_TRAFFIC, 5, 5, 2},
    {"TimeSpentHasNothingWhereAStepOnlyCrosses", HEAT_TIME, -5, 5, 0},
    {"TrafficCountsTheCellsAStepCrosses", HEAT_TRAFFIC, -5, 5, 1},
    {"TrafficCountsTheLastCellCrossed", HEAT_TRAFFIC, 15, 5, 1},
    {"TimeSpentCountsALoneNode", HEAT_TIME, -15, 5, 1},
    {"NeitherCountsWhereNoRunPasses", HEAT_TRAFFIC, -15, 25, 0},
};

class HeatCellTest : public testing::TestWithParam<CCellCase>
{
};

TEST_P(HeatCellTest, CountsWhatItsMeasureCounts)
{
    const CCellCase& c = GetParam();
    CLoopAndPass fixture;
    CHeatGrid grid;
    ASSERT_TRUE(grid.Build(fixture.runs, TOP_AXES, c.measure, CELL));
    int column, row;
    grid.CellOf(c.x, c.y, column, row);
    EXPECT_EQ(c.count, grid.At(column, row));
    // Both maxima are in the loop's cell, whichever cell the case asks about.
    EXPECT_EQ(c.measure == HEAT_TIME ? 40u : 2u, grid.Max());
}

INSTANTIATE_TEST_SUITE_P(HeatGrid, HeatCellTest, testing::ValuesIn(CELL_CASES),
                         [](const testing::TestParamInfo<CCellCase>& info) { return info.param.name; });

TEST(HeatGrid, CellsLieOnMultiplesOfTheCellSizeAndCoverTheRuns)
{
    CLoopAndPass fixture;
    CHeatGrid grid;
    ASSERT_TRUE(grid.Build(fixture.runs, TOP_AXES, HEAT_TIME, CELL));
    // The smallest x, -15, goes down to the multiple -20 and the largest, 25, up to 30: 50 / 10 =
    // 5 columns. In y the loop's lowest node is near 2, which goes down to 0.
    EXPECT_EQ(-20, grid.Origin()[0]);
    EXPECT_EQ(0, grid.Origin()[1]);
    // From -20 to 30 across, 0 to 30 up.
    EXPECT_EQ(5, grid.Columns());
    EXPECT_EQ(3, grid.Rows());
}

TEST(HeatGrid, ACellTooSmallForTheGridIsWidened)
{
    CDrawnPaths paths;
    paths.Begin(GL_LINE_STRIP);
    paths.Add(0, 0, 0);
    paths.Add(100000, 0, 0);
    paths.End();
    CHeatGrid grid;
    // Cells of 1 unit would need about 100000 columns. Build still succeeds, with larger cells, so
    // callers must read the size back from Cell() rather than trust what they passed.
    ASSERT_TRUE(grid.Build({{&paths, 0, 1}}, TOP_AXES, HEAT_TRAFFIC, 1));
    EXPECT_LE(grid.Columns(), MAX_HEAT_CELLS);
    EXPECT_GE(grid.Cell() * grid.Columns(), 100000);
}

TEST(HeatGrid, NoRunsGiveNoGrid)
{
    CDrawnPaths paths;
    // Separate lines are not a strip, so the run has nothing to count and Build returns false.
    paths.Begin(GL_LINES);
    paths.Add(0, 0, 0);
    paths.Add(1, 0, 0);
    paths.End();
    CHeatGrid grid;
    EXPECT_FALSE(grid.Build({{&paths, 0, 1}}, TOP_AXES, HEAT_TIME, 0));
}

// The hundredth is rounded up: 12.34 becomes 20, 4.5 becomes 5 and 0.03 becomes 0.05. A span of 0
// has no hundredth to round and gets 1.
TEST(HeatGrid, TheCellChosenIsARoundHundredthOfTheLongerSpan)
{
    const struct
    {
        float span;
        float cell;
    } cases[] = {{1000, 10}, {1234, 20}, {450, 5}, {3, 0.05f}, {0, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.cell, ChooseCellSize(c.span)) << c.span;
}

TEST(HeatGrid, TheRampRunsLogarithmicallyFromOneToTheLargestCount)
{
    EXPECT_FLOAT_EQ(0, HeatRampPosition(1, 100));
    // log 10 / log 100 = 0.5, so a tenth of the largest count is already halfway up the ramp.
    EXPECT_FLOAT_EQ(0.5f, HeatRampPosition(10, 100));
    EXPECT_FLOAT_EQ(1, HeatRampPosition(100, 100));
    // With a largest count of 1 the logarithms would give 0 / 0, so the top of the ramp is the
    // defined answer.
    EXPECT_FLOAT_EQ(1, HeatRampPosition(1, 1));
}

} // namespace
