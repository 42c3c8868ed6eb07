// The status line fitted to the window's width.

#include <gtest/gtest.h>

#include "window/viewstatus.h"

namespace
{

// Each row is fitted with the head "3D" and the tail "400 vertices", which the loop fixes, so the
// expected text depends on the width alone.
struct CFitCase
{
    const char* middle;
    size_t width;
    const char* expected;
};

TEST(FitStatus, CutsTheMiddleAndKeepsTheEnds)
{
    // The whole line takes 2 + 3 + 26 + 3 + 12 = 46 characters, so 46 is the smallest width that
    // needs no cut. At 40 the middle has 20, two of them for the dots, and keeps 9 from each end.
    // At 27 it has 7, and the left side gets the odd character. At 24 only 4 would be left, so the
    // middle goes with its separator; at 10 the joined ends are cut themselves.
    const CFitCase cases[] = {
        {"vyrview | run.dat | loaded", 80, "3D | vyrview | run.dat | loaded | 400 vertices"},
        {"vyrview | run.dat | loaded", 46, "3D | vyrview | run.dat | loaded | 400 vertices"},
        {"vyrview | run.dat | loaded", 40, "3D | vyrview |.. | loaded | 400 vertices"},
        {"vyrview | run.dat | loaded", 27, "3D | vyr..ed | 400 vertices"},
        {"vyrview | run.dat | loaded", 24, "3D | 400 vertices"},
        {"vyrview | run.dat | loaded", 10, "3D | 400 v"},
    };
    for (const CFitCase& c : cases)
    {
        std::string status = FitStatus("3D", c.middle, "400 vertices", c.width);
        EXPECT_EQ(c.expected, status) << c.width;
        EXPECT_LE(status.size(), c.width);
    }
    // An empty tail brings no separator with it.
    EXPECT_EQ("3D | a", FitStatus("3D", "a", "", 80));
}

TEST(StatusLine, TellsTheViewTheFileTheCrossAndTheFrameTime)
{
    CStatusFacts facts;
    facts.view = "3D from above";
    facts.plugin = "vyrview";
    facts.console = "vyrview: nodecount=400";
    facts.vertices = 400;
    EXPECT_EQ("3D from above | vyrview | no file | vyrview: nodecount=400 | 400 vertices", StatusLine(facts, 200));

    facts.file = "run.vyr_3.dat";
    facts.marked = true;
    facts.vertex = 399;
    facts.lastVertex = 399;
    // 12.25 is exact in binary, so the tie rounds to the even digit, 12.2; -0.04 rounds to zero
    // and is shown without a minus sign.
    facts.position[0] = 12.25;
    facts.position[1] = -0.04;
    facts.position[2] = 384;
    facts.along = 1234.56;
    facts.frameMs = 1.25;
    EXPECT_EQ(
        "3D from above | vyrview | run.vyr_3.dat | vyrview: nodecount=400 | vertex 399/399 at 12.2,0,384, "
        "1234.6 along | 400 vertices | 1.2 ms a frame",
        StatusLine(facts, 200));

    // Playing with --compare: the playback, then each layer's lead or lag.
    facts.playback = "playing x1/4 looped";
    facts.leads = {{"ghost.dat", 12, 340.5}, {"slow.dat", -3, -80}, {"same.dat", 0, 0}};
    facts.frameMs = -1;
    facts.view = "3D";
    EXPECT_EQ(
        "3D | vyrview | run.vyr_3.dat | vyrview: nodecount=400 | playing x1/4 looped | vertex 399/399 at "
        "12.2,0,384, 1234.6 along | ghost.dat +12 nodes +340.5, slow.dat -3 nodes -80, same.dat 0 nodes 0 | "
        "400 vertices",
        StatusLine(facts, 300));
    // What a click picked comes first in the tail, kept whole.
    facts.playback.clear();
    facts.leads.clear();
    facts.frameMs = 1.25;
    facts.view = "3D from above";
    facts.picked = "layer 'run.vyr_3.dat' node 7: x -60, y 0, z 0, 140 along";
    // This line is exactly 200 characters, the width asked for, so one more character would start
    // the shortening.
    EXPECT_EQ(
        "3D from above | vyrview | run.vyr_3.dat | vyrview: nodecount=400 | layer 'run.vyr_3.dat' node 7: x "
        "-60, y 0, z 0, 140 along | vertex 399/399 at 12.2,0,384, 1234.6 along | 400 vertices | 1.2 ms a frame",
        StatusLine(facts, 200));

    // An empty console text still keeps its two separators, while the hint appears only when set.
    CStatusFacts empty;
    empty.view = "XY top";
    empty.hint = "nothing drawn here: Shift+2 shows the 3D view from above";
    empty.plugin = "vyrview";
    EXPECT_EQ("XY top | nothing drawn here: Shift+2 shows the 3D view from above | vyrview | no file |  | 0 vertices",
              StatusLine(empty, 200));
}

// A long console line gives way first: the file's and the map's names stay
// whole at any width that holds them.
TEST(StatusLine, ShortensTheConsoleBeforeTheNames)
{
    CStatusFacts facts;
    facts.view = "3D";
    facts.plugin = "vyrview";
    facts.file = "run-ashfen-0042.vyr_3.dat";
    facts.map = "ashfen";
    facts.console = "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=0 nodecount=2000";
    facts.vertices = 2000;
    const std::string names = "3D | vyrview | run-ashfen-0042.vyr_3.dat | map ashfen";
    // Without the console the line needs 72 characters, separators included. With it the line is
    // 148 and fits 150; at 100 the console has 28 characters, at 72 none.
    for (size_t width : {150, 100, 72})
    {
        std::string status = StatusLine(facts, width);
        EXPECT_EQ(0u, status.find(names)) << status;
        EXPECT_LE(status.size(), width);
        EXPECT_EQ(status.size() - 15, status.rfind("| 2000 vertices")) << status;
    }
    // 88 - 72 leaves 16 characters: fourteen of the console's start and two dots.
    EXPECT_EQ(names + " | vyrview: versi.. | 2000 vertices", StatusLine(facts, 88));
}

} // namespace
