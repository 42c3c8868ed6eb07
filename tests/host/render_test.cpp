// The rendered 3D view: red pixels where the path projects for a known
// camera, a framing camera that shows the whole path, none when nothing is
// loaded. Pictures differ a little between drivers, so only positions are
// checked.

#include <math.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "leakcheckoff.h"
#include "pngread.h"
#include "vekhost_run.h"

namespace
{

// A camera at the origin with a 60 degree vertical field of view on a
// 320x240 picture: a point at distance 200 straight ahead lands on the
// centre (160, 120), and one unit across moves 120 / tan(30) / 200 = 1.039
// pixels.
struct CProjectionCase
{
    const char* name;
    const char* camera;
    std::vector<vyrposition_t> points;
    // Where the red pixels must lie, within a few pixels.
    int minX, maxX, minY, maxY;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const CProjectionCase& c, std::ostream* os)
{
    *os << c.name;
}

const CProjectionCase PROJECTION_CASES[] = {
    {"AcrossTheCentre", "0,0,0,0,0", {{200, -50, 0}, {200, 50, 0}}, 108, 212, 120, 120},
    {"UprightOnTheLeft", "0,0,0,0,0", {{200, 80, -40}, {200, 80, 40}}, 77, 77, 78, 162},
    {"YawTurnsTowardsY", "0,0,0,90,0", {{-50, 200, 0}, {0, 200, 0}}, 108, 160, 120, 120},
    {"PositivePitchLooksUp", "0,0,0,0,30", {{200, 0, 115.47f}, {200, -20, 115.47f}}, 160, 178, 120, 120},
    {"CameraAwayFromTheOrigin", "100,0,50,0,0", {{300, -50, 50}, {300, 0, 50}}, 160, 212, 120, 120},
};

const int TOLERANCE = 3;

class ProjectionTest : public testing::TestWithParam<CProjectionCase>
{
};

TEST_P(ProjectionTest, RedPixelsLieWhereThePathProjects)
{
    const CProjectionCase& c = GetParam();
    CTempDir dir;
    std::string recording = WriteRecording(dir, "path.dat", VYR_V2, c.points);
    std::string picture = dir.File("view.png");
    CProcessResult result = RunVyrview({"--camera", c.camera, "--size", "320x240", "load", recording, "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    ASSERT_EQ(320, image.width);
    ASSERT_EQ(240, image.height);
    CRedArea red = FindRed(image);
    ASSERT_GT(red.count, 0u);
    EXPECT_NEAR(c.minX, red.minX, TOLERANCE);
    EXPECT_NEAR(c.maxX, red.maxX, TOLERANCE);
    EXPECT_NEAR(c.minY, red.minY, TOLERANCE);
    EXPECT_NEAR(c.maxY, red.maxY, TOLERANCE);
}

INSTANTIATE_TEST_SUITE_P(Render, ProjectionTest, testing::ValuesIn(PROJECTION_CASES),
                         [](const testing::TestParamInfo<CProjectionCase>& info) { return info.param.name; });

TEST(Render, NothingLoadedLeavesNoRedOnANeutralBackground)
{
    CTempDir dir;
    std::string picture = dir.File("empty.png");
    CProcessResult result = RunVyrview({"--allow-empty", "--size", "200x100", "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    EXPECT_EQ(200, image.width);
    EXPECT_EQ(100, image.height);
    EXPECT_EQ(0u, FindRed(image).count);
    const unsigned char* corner = image.At(0, 0);
    EXPECT_EQ(corner[0], corner[1]);
    EXPECT_EQ(corner[1], corner[2]);
}

TEST(Render, UnloadedRecordingIsNotDrawn)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "path.dat", VYR_V2, {{0, 0, 0}, {100, 100, 0}});
    std::string picture = dir.File("view.png");
    ASSERT_EQ(0, RunVyrview({"--allow-empty", "--size", "160x120", "load", recording, "unload", "-o", picture}).status);
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    EXPECT_EQ(0u, FindRed(image).count);
}

// The ground grid under the path seen in perspective: every pixel of its
// lines is one of its two greys, the same all along a line, as the path's
// own colour is; no shade in between.
TEST(Render, GridLinesShowInTheirTwoFlatGreys)
{
    CTempDir dir;
    std::string recording = dir.File("helix.dat");
    ASSERT_EQ(0, RunProcess({VYRGEN_PATH, "--shape", "helix", "--nodes", "400", "--turns", "4", "--radius", "320",
                             "--height", "384", recording})
                     .status);
    std::string picture = dir.File("view.png");
    ASSERT_EQ(0, RunVyrview({"--no-marks", "--size", "400x300", "load", recording, "-o", picture}).status);
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    const unsigned char* background = image.At(0, 0);
    std::set<std::vector<unsigned char>> greys;
    // Between the title at the top and the scale bar at the bottom.
    for (int y = 30; y < image.height - 50; y++)
        for (int x = 0; x < image.width; x++)
        {
            const unsigned char* p = image.At(x, y);
            if (!image.IsRed(x, y) && !std::equal(p, p + 3, background))
                greys.insert(std::vector<unsigned char>(p, p + 3));
        }
    ASSERT_EQ(2u, greys.size());
    for (const std::vector<unsigned char>& grey : greys)
    {
        EXPECT_EQ(grey[0], grey[1]);
        EXPECT_GT(grey[2], grey[0]) << "the grid's greys lean to blue";
    }
}

// The recording drawn with the framing camera: its red stays clear of the
// picture's edges and spans at least minSpan of its height.
void ExpectFramed(const CTempDir& dir, const std::string& recording, double minSpan)
{
    std::string picture = dir.File("view.png");
    ASSERT_EQ(0, RunVyrview({"--size", "400x300", "load", recording, "-o", picture}).status);
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    CRedArea red = FindRed(image);
    ASSERT_GT(red.count, 0u);
    EXPECT_GT(red.minX, 2);
    EXPECT_GT(red.minY, 2);
    EXPECT_LT(red.maxX, image.width - 3);
    EXPECT_LT(red.maxY, image.height - 3);
    EXPECT_GT(red.maxY - red.minY, image.height * minSpan) << "the path should fill a good part of the view";
}

TEST(Render, FramingCameraShowsTheWholePath)
{
    CTempDir dir;
    std::string recording = dir.File("helix.dat");
    ASSERT_EQ(0, RunProcess({VYRGEN_PATH, "--shape", "helix", "--nodes", "120", "--center", "5000,-3000,700",
                             "--radius", "40", recording})
                     .status);
    ExpectFramed(dir, recording, 1.0 / 3);
}

// The measuring pass gathers vertices in batches of a thousand or so: a
// path whose far ends come in a later batch and as the very last vertex is
// framed whole all the same.
TEST(Render, FramingCameraReachesTheLastVerticesOfALongPath)
{
    std::vector<vyrposition_t> points;
    for (int i = 0; i < 2500; i++)
        points.push_back({20 * cosf(i * 0.1f), 20 * sinf(i * 0.1f), 0});
    points[1500].z = 400;
    points.back().z = -400;
    CTempDir dir;
    ExpectFramed(dir, WriteRecording(dir, "spikes.dat", VYR_V2, points), 0.5);
}

// Long paths reach the renderer thinned to the vertices a quarter of a
// pixel apart, and long layers of a comparison drawn from their coarser
// levels; the picture must match the one of every vertex, but for the edge
// pixels of a line, in perspective and from above.
struct CThinningCase
{
    const char* name;
    const char* camera;
    bool walk;
    // The dense path kept as a layer, and a short one across it loaded
    // after it.
    bool layer;
};

void PrintTo(const CThinningCase& c, std::ostream* os)
{
    *os << c.name;
}

const CThinningCase THINNING_CASES[] = {
    {"RandomWalkInPerspective", "perspective", true, false},     {"RandomWalkFromAbove", "top", true, false},
    {"HelixInPerspective", "perspective", false, false},         {"HelixFromAbove", "top", false, false},
    {"RandomWalkLayerInPerspective", "perspective", true, true}, {"HelixLayerFromAbove", "top", false, true},
};

std::vector<vyrposition_t> DensePath(bool walk)
{
    const int count = 200000;
    std::vector<vyrposition_t> points;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-4, 4);
    vyrposition_t at = {0, 0, 0};
    for (int i = 0; i < count; i++)
    {
        if (walk)
        {
            at = {at.x + step(random), at.y + step(random), at.z + step(random) / 4};
            points.push_back(at);
        }
        else
        {
            float t = (float)i / count;
            points.push_back({300 * cosf(t * 300 * 6.2831853f), 300 * sinf(t * 300 * 6.2831853f), 400 * t});
        }
    }
    return points;
}

class ThinningTest : public testing::TestWithParam<CThinningCase>
{
};

TEST_P(ThinningTest, ThinnedPathMatchesTheFullDrawing)
{
    const CThinningCase& c = GetParam();
    CLeakCheckOff leakCheckOff;
    CTempDir dir;
    std::string recording = WriteRecording(dir, "dense.dat", VYR_V2, DensePath(c.walk));
    std::vector<std::string> loads = {"load", recording};
    if (c.layer)
        loads = {"--compare", "load", recording, "load",
                 WriteRecording(dir, "short.dat", VYR_V2, {{-300, -300, 0}, {300, 300, 400}})};
    CImage pictures[2];
    for (int exact = 0; exact < 2; exact++)
    {
        std::string picture = dir.File(exact ? "exact.png" : "thinned.png");
        std::vector<std::string> args = {"--camera", c.camera, "--size", "640x480", "-o", picture};
        args.insert(args.end(), loads.begin(), loads.end());
        if (exact)
            args.push_back("--exact-lines");
        CProcessResult result = RunVyrview(args);
        ASSERT_EQ(0, result.status) << result.err;
        ASSERT_TRUE(ReadPng(picture, pictures[exact]));
    }
    ASSERT_EQ(pictures[0].rgb.size(), pictures[1].rgb.size());
    size_t differing = 0;
    for (size_t p = 0; p < pictures[0].rgb.size(); p += 3)
        for (int k = 0; k < 3; k++)
            if (abs(pictures[0].rgb[p + k] - pictures[1].rgb[p + k]) > 1)
            {
                differing++;
                break;
            }
    if (!c.layer)
    {
        EXPECT_GT(FindRed(pictures[1]).count, 1000u);
    }
    EXPECT_LE(differing, 640u * 480 / 200);
}

INSTANTIATE_TEST_SUITE_P(Render, ThinningTest, testing::ValuesIn(THINNING_CASES),
                         [](const testing::TestParamInfo<CThinningCase>& info) { return info.param.name; });

} // namespace
