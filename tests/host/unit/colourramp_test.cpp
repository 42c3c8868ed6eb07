// Paths coloured by a value at each vertex: speed by node numbers, in
// units per second when the recording says the game ran at a fixed step.

#include <GL/gl.h>

#include <vector>

#include <math.h>

#include <gtest/gtest.h>

#include "gl/colourramp.h"
#include "temp_dir.h"
#include "vyrrecord.h"

namespace
{

// A fast half (steps of 10 units) then a slow one (steps of 1) along x.
void FastThenSlow(CDrawnPaths& paths)
{
    paths.Begin(GL_LINE_STRIP);
    // Seven vertices: three steps of 10 up to x = 30, then three steps of 1. Tests index into this
    // order, so vertex 1 ends a fast step and vertex 5 a slow one.
    for (float x : {0, 10, 20, 30, 31, 32, 33})
        paths.Add(x, 0, 0);
    paths.End();
}

// The value at vertex i is the length of the step from vertex i - 1 divided by the difference of
// their node numbers. The first vertex has no step before it and shares the value of the second.
TEST(ColourBy, SpeedIsTheStepOverTheNodeNumbersAtTheLaterNode)
{
    CDrawnPaths paths;
    FastThenSlow(paths);
    std::vector<float> values(7);
    // Given a clock without timing, neighbouring vertices count as one node number apart, so the
    // speeds are the plain step lengths.
    StripValues(paths, paths.Strips()[0], COLOUR_SPEED, CRunClock(), values.data());
    EXPECT_EQ(std::vector<float>({10, 10, 10, 10, 1, 1, 1}), values);
    // Numbered two apart on the fast half, the same node number twice on
    // the slow one (counted as one apart).
    CRunTiming timing;
    // On the fast half 10 / (2 - 0) = 5. From 6 to 7 the speed is 1 / 1, and the repeated 7 is a
    // difference of 0 taken as 1, which avoids a division by zero and gives 1 again.
    timing.numbers = {0, 2, 4, 6, 7, 7, 8};
    CRunClock clock;
    // The clock holds a pointer to the timing, so the timing has to outlive every use of the
    // clock.
    clock.pTiming = &timing;
    StripValues(paths, paths.Strips()[0], COLOUR_SPEED, clock, values.data());
    EXPECT_EQ(std::vector<float>({5, 5, 5, 5, 1, 1, 1}), values);
    // Coloured by time, a vertex takes its node number itself, so the repeated 7 shows up twice
    // and nothing is divided.
    StripValues(paths, paths.Strips()[0], COLOUR_TIME, clock, values.data());
    EXPECT_EQ(std::vector<float>({0, 2, 4, 6, 7, 7, 8}), values);
}

TEST(ColourBy, TheFastHalfTakesTheRampsTopAndTheSlowHalfItsBottom)
{
    CDrawnPaths paths;
    FastThenSlow(paths);
    CPathColouring colouring;
    colouring.Update(COLOUR_SPEED, {&paths}, {{{0, 1, ""}}});
    EXPECT_EQ(1, colouring.Low());
    EXPECT_EQ(10, colouring.High());
    EXPECT_EQ("speed, units per node number", colouring.Title());
    const std::vector<uint32_t>& colours = colouring.Colours(0);
    ASSERT_EQ(7u, colours.size());
    // The ramp's position is the speed's place between Low and High: vertex 1 has speed 10, the
    // top, and vertex 5 has speed 1, the bottom.
    EXPECT_EQ(RampBytes(1), colours[1]);
    EXPECT_EQ(RampBytes(0), colours[5]);
    EXPECT_NE(RampBytes(0), RampBytes(1));
}

// A circle walked at a steady speed: the steps differ in their last bits
// only, and every vertex takes the ramp's middle, not colours that flicker
// between its ends.
TEST(ColourBy, ASteadySpeedIsOneColour)
{
    CDrawnPaths paths;
    paths.Begin(GL_LINE_STRIP);
    // Each step turns 0.05 radians on a radius of 256 and climbs 0.1, about 12.8 units long.
    // Rounding in cosf, sinf and the subtraction makes the lengths differ slightly.
    for (int i = 0; i < 500; i++)
        paths.Add(256 * cosf(i * 0.05f), 256 * sinf(i * 0.05f), 0.1f * i);
    paths.End();
    CPathColouring colouring;
    colouring.Update(COLOUR_SPEED, {&paths}, {{{0, 1, ""}}});
    // The range must not be exactly empty here, or the test would not reach the case it is for: a
    // spread so small that stretching it over the ramp would show rounding noise.
    EXPECT_NE(colouring.Low(), colouring.High());
    for (uint32_t colour : colouring.Colours(0))
        ASSERT_EQ(RampBytes(0.5f), colour);
}

// A recording whose nodes lie 2 units apart, numbered 0, 1, 2...
struct CTimingCase
{
    // Used as the suffix of the test's name, so it may hold letters, digits and underscores only,
    // and must be unique in the table.
    const char* name;
    EVyrLayout layout;
    int32_t pmoveFixed;
    int32_t pmoveMsec;
    const char* title;
    double speed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case's name instead of its bytes.
void PrintTo(const CTimingCase& c, std::ostream* os)
{
    *os << c.name;
}

// The nodes are 2 units apart, so a step of 8 ms gives 2 / 0.008 = 250 units per second and one of
// 20 ms gives 100. Where the step cannot be used, the speed stays 2 per node number.
const CTimingCase TIMING_CASES[] = {
    {"FixedStepOf8msGivesUnitsPerSecond", VYR_V3_FIXED, 1, 8, "speed, units/s", 250},
    {"UnfixedLayoutWithAFixedStepToo", VYR_V3_UNFIXED, 1, 20, "speed, units/s", 100},
    {"PmoveFixedUnsetStaysPerNodeNumber", VYR_V3_FIXED, 0, 8, "speed, units per node number", 2},
    {"NoMsecStaysPerNodeNumber", VYR_V3_FIXED, 1, 0, "speed, units per node number", 2},
    {"VersionTwoHasNoStep", VYR_V2, 1, 8, "speed, units per node number", 2},
};

class RecordingTimingTest : public testing::TestWithParam<CTimingCase>
{
};

TEST_P(RecordingTimingTest, SpeedIsInUnitsPerSecondOnlyWhenTheGameRanAtAFixedStep)
{
    const CTimingCase& c = GetParam();
    CTempDir dir;
    vyrrecord_t record;
    record.layout = c.layout;
    record.pmove_fixed = c.pmoveFixed;
    record.pmove_msec = c.pmoveMsec;
    CDrawnPaths paths;
    paths.Begin(GL_LINE_STRIP);
    for (int i = 0; i < 5; i++)
    {
        // The recording and the drawn path get the same points in the same order, so node i of the
        // file belongs to vertex i of the strip.
        record.positions.push_back({2.0f * i, 0, 0});
        paths.Add(2.0f * i, 0, 0);
    }
    paths.End();
    std::string file = dir.File("run.dat");
    // The file has to be on disk before Update, which is given just its name.
    ASSERT_TRUE(vyr_record_write(record, file.c_str()));
    CPathColouring colouring;
    colouring.Update(COLOUR_SPEED, {&paths}, {{{0, 1, file}}});
    EXPECT_EQ(c.title, colouring.Title());
    // All steps are equal, so both ends of the range are the one speed expected.
    EXPECT_DOUBLE_EQ(c.speed, colouring.High());
    EXPECT_DOUBLE_EQ(c.speed, colouring.Low());
}

INSTANTIATE_TEST_SUITE_P(ColourBy, RecordingTimingTest, testing::ValuesIn(TIMING_CASES),
                         [](const testing::TestParamInfo<CTimingCase>& info) { return info.param.name; });

TEST(ColourBy, ARunWithoutAStepKeepsEveryRunPerNodeNumber)
{
    CTempDir dir;
    vyrrecord_t record;
    record.layout = VYR_V3_FIXED;
    record.pmove_fixed = 1;
    record.positions = {{0, 0, 0}, {4, 0, 0}};
    std::string file = dir.File("timed.dat");
    ASSERT_TRUE(vyr_record_write(record, file.c_str()));
    CDrawnPaths paths;
    for (int run = 0; run < 2; run++)
    {
        paths.Begin(GL_LINE_STRIP);
        paths.Add(0, 0, 0);
        paths.Add(4, 0, 0);
        paths.End();
    }
    CPathColouring colouring;
    // Two runs of one strip each, with a recording named for the first alone. They share one title
    // and one range, so a unit that only some of them can be given in would make their colours
    // incomparable.
    colouring.Update(COLOUR_SPEED, {&paths}, {{{0, 1, file}, {1, 1, ""}}});
    EXPECT_EQ("speed, units per node number", colouring.Title());
    EXPECT_DOUBLE_EQ(4, colouring.High());
}

TEST(ColourRamp, RunsFromDarkVioletToYellowGettingLighter)
{
    unsigned char low[3], high[3];
    RampColour(0, low);
    RampColour(1, high);
    EXPECT_EQ(68, low[0]);
    EXPECT_EQ(84, low[2]);
    EXPECT_EQ(253, high[0]);
    EXPECT_EQ(37, high[2]);
    // Below any possible lightness, so the first sample passes the strict comparison too.
    double lastLightness = -1;
    for (int i = 0; i <= 64; i++)
    {
        unsigned char rgb[3];
        RampColour(i / 64.0f, rgb);
        // The Rec. 709 luma weights, applied to the bytes as they are. They add up to 1, so the
        // result stays within 0 to 255.
        double lightness = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        EXPECT_GT(lightness, lastLightness) << i;
        lastLightness = lightness;
    }
}

} // namespace
