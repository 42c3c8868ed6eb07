// The playback clock: the node a path is on after a number of frames of a
// known time at a known rate and speed, its end and its loop; and the lead
// of one run on another at the same node.

#include <gtest/gtest.h>

#include "gl/playback.h"
#include "gl/racelead.h"

namespace
{

struct CClockCase
{
    const char* name;
    double nodeMs;
    size_t nodes;
    // Steps from the recorded speed: below 0 slower, above faster.
    int speedSteps;
    bool loop;
    double frameMs;
    int frames;
    long node;
};

void PrintTo(const CClockCase& c, std::ostream* os)
{
    *os << c.name;
}

const CClockCase CLOCK_CASES[] = {
    // 25 frames of 40 ms is a second: 100 nodes of 10 ms.
    {"RecordedRate", 10, 400, 0, false, 40, 25, 100},
    {"PmoveMsecEight", 8, 1000, 0, false, 1000.0 / 30, 30, 125},
    {"QuarterSpeed", 10, 400, -2, false, 40, 25, 25},
    {"SixteenTimes", 10, 4000, 4, false, 40, 25, 1600},
    {"StopsOnTheLastNode", 10, 50, 0, false, 40, 25, 49},
    // 50 nodes of 10 ms are a lap of 500 ms: a second is two laps.
    {"LoopsBackToTheFirst", 10, 50, 0, true, 40, 25, 0},
    {"LoopsPartWay", 10, 50, 0, true, 40, 30, 20},
    {"SlowestIsAQuarter", 10, 400, -5, false, 40, 25, 25},
    {"FastestIsSixteen", 10, 40000, 9, false, 40, 25, 1600},
};

class PlaybackClockTest : public testing::TestWithParam<CClockCase>
{
};

TEST_P(PlaybackClockTest, ReachesTheNodeAfterTheFrames)
{
    const CClockCase& c = GetParam();
    CPlaybackClock clock(c.nodeMs);
    clock.SetNodes(c.nodes);
    for (int i = 0; i < c.speedSteps; i++)
        clock.Faster();
    for (int i = 0; i > c.speedSteps; i--)
        clock.Slower();
    if (c.loop)
        clock.ToggleLoop();
    clock.Play();
    for (int frame = 0; frame < c.frames; frame++)
        clock.Advance(c.frameMs);
    EXPECT_EQ(c.node, clock.Node());
}

INSTANTIATE_TEST_SUITE_P(Playback, PlaybackClockTest, testing::ValuesIn(CLOCK_CASES),
                         [](const testing::TestParamInfo<CClockCase>& info) { return info.param.name; });

TEST(Playback, PausedItStaysAndPlaysOnFromWhereItStood)
{
    CPlaybackClock clock(10);
    clock.SetNodes(100);
    clock.Seek(30);
    clock.Advance(1000);
    EXPECT_EQ(30, clock.Node());
    clock.TogglePlay();
    clock.Advance(100);
    EXPECT_EQ(40, clock.Node());
    clock.TogglePlay();
    EXPECT_FALSE(clock.Playing());
    clock.Advance(100);
    EXPECT_EQ(40, clock.Node());
    // At the end it stops; played again, it starts over.
    clock.Play();
    clock.Advance(10000);
    EXPECT_EQ(99, clock.Node());
    EXPECT_FALSE(clock.Playing());
    clock.Play();
    EXPECT_EQ(0, clock.Node());
}

TEST(Playback, SpeedsGoFromAQuarterToSixteen)
{
    CPlaybackClock clock(8);
    EXPECT_EQ("x1", clock.SpeedText());
    std::vector<std::string> slower, faster;
    while (clock.Slower())
        slower.push_back(clock.SpeedText());
    while (clock.Faster())
        faster.push_back(clock.SpeedText());
    EXPECT_EQ((std::vector<std::string>{"x1/2", "x1/4"}), slower);
    EXPECT_EQ((std::vector<std::string>{"x1/2", "x1", "x2", "x4", "x8", "x16"}), faster);
}

struct CLeadCase
{
    const char* name;
    std::vector<double> reference;
    std::vector<double> ghost;
    size_t node;
    long nodes;
    double distance;
};

void PrintTo(const CLeadCase& c, std::ostream* os)
{
    *os << c.name;
}

const CLeadCase LEAD_CASES[] = {
    // The ghost covers 2 a node, the reference 1: at node 3 it is where the
    // reference will be at node 6.
    {"Ahead", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 4, 6, 8, 10, 12, 14}, 3, 3, 3},
    {"Behind", {0, 2, 4, 6, 8, 10, 12, 14}, {0, 1, 2, 3, 4, 5, 6, 7}, 4, -2, -4},
    {"Level", {0, 1, 2, 3}, {0, 1, 2, 3}, 2, 0, 0},
    // A ghost that has finished waits on its last node.
    {"GhostFinished", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}, 5, -3, -3},
    // Beyond the reference's end, the lead is what the reference has left.
    {"BeyondTheReference", {0, 1, 2, 3}, {0, 5, 10, 15}, 1, 2, 4},
};

class RaceLeadTest : public testing::TestWithParam<CLeadCase>
{
};

TEST_P(RaceLeadTest, LeadInNodesAndDistance)
{
    const CLeadCase& c = GetParam();
    CRaceLead lead = RaceLead(c.reference, c.ghost, c.node);
    EXPECT_EQ(c.nodes, lead.nodes);
    EXPECT_DOUBLE_EQ(c.distance, lead.distance);
}

INSTANTIATE_TEST_SUITE_P(Playback, RaceLeadTest, testing::ValuesIn(LEAD_CASES),
                         [](const testing::TestParamInfo<CLeadCase>& info) { return info.param.name; });

} // namespace
