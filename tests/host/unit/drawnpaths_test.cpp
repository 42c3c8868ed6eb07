// The capture of what is drawn and the numbers stats prints from it.

#include <GL/gl.h>

#include <gtest/gtest.h>

#include "gl/drawnpaths.h"

namespace
{

TEST(DrawnPaths, KeepsPrimitivesAndTheirVerticesAndOnlyLineStripsArePaths)
{
    CDrawnPaths paths;
    paths.Begin(GL_LINES);
    paths.Add(0, 0, 0);
    paths.Add(1, 0, 0);
    paths.End();
    paths.Begin(GL_LINE_STRIP);
    paths.Add(0, 0, 0);
    paths.Add(3, 4, 0);
    paths.Add(3, 4, 12);
    paths.End();
    // An empty strip: it is recorded as a primitive but is no path.
    paths.Begin(GL_LINE_STRIP);
    paths.End();
    ASSERT_EQ(3u, paths.Strips().size());
    std::vector<CDrawnStrip> strips = paths.LineStrips();
    // Of the three primitives the GL_LINES one and the empty strip drop out.
    ASSERT_EQ(1u, strips.size());
    // All primitives share one vertex array; the GL_LINES pair took indices 0 and 1.
    EXPECT_EQ(2u, strips[0].first);
    EXPECT_EQ(3u, strips[0].count);
    CStripStats stats = MeasureStrip(paths, strips[0]);
    EXPECT_EQ(3u, stats.vertices);
    // From (0,0,0) to (3,4,0) is 5 and on to (3,4,12) is 12, together 17.
    EXPECT_DOUBLE_EQ(17, stats.length);
    EXPECT_DOUBLE_EQ(5, DistanceAlong(paths, strips[0], 1));
    // An index past the strip's end gives its whole length.
    EXPECT_DOUBLE_EQ(17, DistanceAlong(paths, strips[0], 99));
    EXPECT_EQ("strip 2: 3 vertices, length 17, x 0..3, y 0..4, z 0..12", DescribeStrip(2, stats));

    size_t capacity = paths.Vertices().capacity();
    paths.Clear();
    EXPECT_TRUE(paths.Empty());
    EXPECT_TRUE(paths.Strips().empty());
    EXPECT_EQ(capacity, paths.Vertices().capacity()) << "a new capture reuses the memory";
}

TEST(ShortNumber, IsToATenthWithoutATrailingZero)
{
    // A value that rounds to zero loses its sign. 8123.45 is stored slightly below that number and
    // so goes down to 8123.4, while 0.05 is stored slightly above and goes up to 0.1.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {-0.01, "0"}, {384, "384"}, {-319.94, "-319.9"}, {8123.45, "8123.4"}, {1e7, "10000000"}, {0.05, "0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, ShortNumber(c.first)) << c.first;
}

} // namespace
