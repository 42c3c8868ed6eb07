// The timeline bar's maths: the tick of a vertex, the vertex under a column
// and the rows the bar takes.

#include <gtest/gtest.h>

#include "window/timeline.h"

namespace
{

TEST(Timeline, FractionOfTheMarkAlongTheStrip)
{
    EXPECT_FALSE(CTimeline(0).Shown());
    EXPECT_EQ(-1.0f, CTimeline(0).Fraction(3));
    EXPECT_EQ(0.0f, CTimeline(1).Fraction(5));
    CTimeline bar(401);
    EXPECT_EQ(0.0f, bar.Fraction(-7));
    EXPECT_EQ(0.25f, bar.Fraction(100));
    EXPECT_EQ(1.0f, bar.Fraction(400));
    EXPECT_EQ(1.0f, bar.Fraction(1000));
    EXPECT_EQ(400, bar.Clamp(LONG_MAX));
    EXPECT_EQ(0, CTimeline(0).Clamp(12));
}

TEST(Timeline, ColumnsStandForVerticesAndBack)
{
    // A bar in a window 809 columns wide runs from column 4 to 804: 800
    // columns for 400 steps.
    CTimeline bar(401);
    const int WIDTH = 809;
    EXPECT_EQ(0, bar.VertexAt(0, WIDTH));
    EXPECT_EQ(0, bar.VertexAt(4, WIDTH));
    EXPECT_EQ(50, bar.VertexAt(104, WIDTH));
    EXPECT_EQ(200, bar.VertexAt(404, WIDTH));
    EXPECT_EQ(201, bar.VertexAt(406, WIDTH));
    EXPECT_EQ(400, bar.VertexAt(WIDTH - 5, WIDTH));
    EXPECT_EQ(400, bar.VertexAt(WIDTH + 30, WIDTH));
    for (long vertex : {0L, 37L, 200L, 399L, 400L})
    {
        int column = 4 + (int)(bar.Fraction(vertex) * (WIDTH - 9));
        EXPECT_NEAR(vertex, bar.VertexAt(column, WIDTH), 1) << vertex;
    }
    EXPECT_EQ(0, CTimeline(0).VertexAt(300, WIDTH));
}

TEST(Timeline, TakesTheRowsRightAboveTheStatusLine)
{
    CTimeline bar(10);
    EXPECT_FALSE(bar.Contains(455, 466));
    EXPECT_TRUE(bar.Contains(456, 466));
    EXPECT_TRUE(bar.Contains(465, 466));
    EXPECT_FALSE(bar.Contains(466, 466));
    EXPECT_FALSE(CTimeline(0).Contains(460, 466));
}

} // namespace
