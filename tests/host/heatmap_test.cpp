// Heatmaps and coloured paths in vekhost's pictures: the ramp's colours
// where the runs are dense, none where no run passes, and a path's fast
// half in the ramp's top colour and its slow half in its bottom one.

#include <math.h>
#include <stdlib.h>

#include <vector>

#include <gtest/gtest.h>

#include "pngread.h"
#include "vekhost_run.h"

namespace
{

const int SIZE = 400;

// The ramp's ends, dark violet and yellow.
const unsigned char RAMP_BOTTOM[3] = {68, 1, 84};
const unsigned char RAMP_TOP[3] = {253, 231, 37};

bool Near(const unsigned char* pixel, const unsigned char rgb[3], int tolerance)
{
    for (int c = 0; c < 3; c++)
        if (abs(pixel[c] - rgb[c]) > tolerance)
            return false;
    return true;
}

// Whether a pixel is coloured at all: the ramp has no greys, the
// background and the ground grid have nothing else.
bool IsGrey(const unsigned char* pixel)
{
    return abs(pixel[0] - pixel[1]) < 10 && abs(pixel[1] - pixel[2]) < 10;
}

std::vector<vyrposition_t> Line(float x0, float y0, float x1, float y1, int nodes)
{
    std::vector<vyrposition_t> points;
    for (int i = 0; i < nodes; i++)
        points.push_back({x0 + (x1 - x0) * i / (nodes - 1), y0 + (y1 - y0) * i / (nodes - 1), 0});
    return points;
}

// Three runs seen from above, framed on -100..100 both ways: a row along
// y = 10, a column along x = 10, and a loop of 200 nodes around (10, 10),
// so that the cell from (0, 0) to (20, 20) is the densest in either
// measure. A world point (x, y) lands on pixel (200 + x * s, 200 - y * s),
// s = 200 / (1.1 * 100 * sqrt 2).
struct CHeatCase
{
    const char* name;
    const char* measure;
    float x, y;
    // The ramp's end expected there, or null for no colour at all.
    const unsigned char* colour;
};

void PrintTo(const CHeatCase& c, std::ostream* os)
{
    *os << c.name;
}

const CHeatCase HEAT_CASES[] = {
    {"TimeSpentIsTopWhereTheLoopIs", "time", 10, 10, RAMP_TOP},
    {"TrafficIsTopWhereAllThreeRunsPass", "traffic", 10, 10, RAMP_TOP},
    {"TrafficIsBottomWhereOneRunPasses", "traffic", -70, 10, RAMP_BOTTOM},
    {"TimeSpentHasNoColourWhereNoRunPasses", "time", -60, -60, nullptr},
    {"TrafficHasNoColourWhereNoRunPasses", "traffic", 60, 60, nullptr},
};

class HeatPictureTest : public testing::TestWithParam<CHeatCase>
{
};

TEST_P(HeatPictureTest, TheRampColoursTheCellsTheRunsPass)
{
    const CHeatCase& c = GetParam();
    CTempDir dir;
    std::vector<vyrposition_t> loop;
    for (int i = 0; i < 200; i++)
        loop.push_back({10 + 4 * cosf(i * 0.3f), 10 + 4 * sinf(i * 0.3f), 0});
    std::string row = WriteRecording(dir, "row.dat", VYR_V2, Line(-100, 10, 100, 10, 41));
    std::string column = WriteRecording(dir, "column.dat", VYR_V2, Line(10, -100, 10, 100, 41));
    std::string looped = WriteRecording(dir, "loop.dat", VYR_V2, loop);
    std::string picture = dir.File("heat.png");
    CProcessResult result = RunVyrview({"--heatmap", c.measure, "--heatmap-cell", "20", "--size", "400x400", "load",
                                        row, "load", column, "load", looped, "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    const float scale = SIZE / 2 / (1.1f * 100 * sqrtf(2));
    const unsigned char* pixel = image.At((int)lroundf(SIZE / 2 + c.x * scale), (int)lroundf(SIZE / 2 - c.y * scale));
    if (c.colour)
        EXPECT_TRUE(Near(pixel, c.colour, 6)) << (int)pixel[0] << "," << (int)pixel[1] << "," << (int)pixel[2];
    else
        EXPECT_TRUE(IsGrey(pixel)) << (int)pixel[0] << "," << (int)pixel[1] << "," << (int)pixel[2];
    EXPECT_EQ(0u, FindRed(image).count);
}

INSTANTIATE_TEST_SUITE_P(Heatmap, HeatPictureTest, testing::ValuesIn(HEAT_CASES),
                         [](const testing::TestParamInfo<CHeatCase>& info) { return info.param.name; });

// Whether a column of the picture holds a pixel of the colour near the row.
bool ColumnHas(const CImage& image, int x, int y, const unsigned char rgb[3])
{
    for (int row = y - 6; row <= y + 6; row++)
        if (Near(image.At(x, row), rgb, 6))
            return true;
    return false;
}

// A run along y = 0 from x = -100 to 0 in steps of 10, then on to 100 in
// steps of 1, seen from above: framed on -100..100, x lands on pixel
// 200 + x * 200 / 110.
TEST(ColourPicture, TheFastHalfIsTheRampsTopAndTheSlowHalfItsBottom)
{
    CTempDir dir;
    std::vector<vyrposition_t> points = Line(-100, 0, 0, 0, 11);
    std::vector<vyrposition_t> slow = Line(1, 0, 100, 0, 100);
    points.insert(points.end(), slow.begin(), slow.end());
    std::string run = WriteRecording(dir, "run.dat", VYR_V3_FIXED, points);
    std::string picture = dir.File("speed.png");
    CProcessResult result = RunVyrview(
        {"--colour", "speed", "--camera", "top", "--no-marks", "--size", "400x400", "load", run, "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    const int fast = (int)lroundf(SIZE / 2 - 50 * SIZE / 220.0f), slowX = (int)lroundf(SIZE / 2 + 50 * SIZE / 220.0f);
    EXPECT_TRUE(ColumnHas(image, fast, SIZE / 2, RAMP_TOP));
    EXPECT_FALSE(ColumnHas(image, fast, SIZE / 2, RAMP_BOTTOM));
    EXPECT_TRUE(ColumnHas(image, slowX, SIZE / 2, RAMP_BOTTOM));
    EXPECT_FALSE(ColumnHas(image, slowX, SIZE / 2, RAMP_TOP));
    // The shown file is the host's coloured drawing, not the plugin's red.
    EXPECT_EQ(0u, FindRed(image).count);
}

} // namespace
