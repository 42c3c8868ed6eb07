// A click in the view window picks the vertex under it: the window says
// which (its layer, node, place and distance along) on standard error and
// in the status line, a Shift-click measures from the first to a second,
// and both are marked in the picture.

#include <gtest/gtest.h>

#include "redpixels.h"
#include "vekhost_run.h"
#include "windowtest.h"

namespace
{

// The bottom rows hold the timeline's bar and the status line.
const int BOTTOM_ROWS = 40;

class PickTest : public CWindowTest
{
protected:
    std::string Id() const { return std::to_string(mWindow); }

    // Clicks at the middle of what the colour shows above the bottom rows,
    // with Shift held when asked.
    void ClickOn(const CImage& frame, int r, int g, int b, bool shift)
    {
        CColorArea area = FindColor(frame, r, g, b, 0, 0, frame.width, frame.height - BOTTOM_ROWS);
        ASSERT_GT(area.count, 10u);
        std::vector<std::string> args = {"mousemove", "--window", Id(), std::to_string((int)(area.cx + 0.5)),
                                         std::to_string((int)(area.cy + 0.5))};
        if (shift)
            args.insert(args.end(), {"keydown", "shift", "click", "1", "keyup", "shift"});
        else
            args.insert(args.end(), {"click", "1"});
        ASSERT_TRUE(Xdotool(args));
    }
};

// A straight path from above, its nodes 20 apart: far apart on the screen,
// so that only the node under the click is within reach.
TEST_F(PickTest, AClickPicksTheNodeUnderItAndShiftMeasuresToASecond)
{
    std::vector<vyrposition_t> line;
    for (int i = 0; i <= 20; i++)
        line.push_back({-200.0f + 20 * i, 0, 0});
    std::string recording = WriteRecording(mDir, "line.dat", VYR_V2, line);
    // The cyan cross of --mark shows where node 7 is.
    CBackgroundProcess& vekhost = StartWindow({VEKHOST_PATH, "view", "-q", "--size", "640x480", "--camera", "top",
                                               "--mark", "7", "-m", VYRVIEW_MODULE_DIR, "load", recording});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    CImage before = Frame();
    EXPECT_EQ(0u, FindColor(before, 255, 77, 230).count) << "no pick is marked yet";

    ClickOn(before, 51, 230, 255, false);
    EXPECT_TRUE(vekhost.WaitForError("vekhost: picked layer '" + recording + "' node 7: x -60, y 0, z 0, 140 along\n"))
        << vekhost.Err();
    CImage one = Frame();
    size_t marked = FindColor(one, 255, 77, 230).count;
    EXPECT_GT(marked, 20u);

    // The green square marks node 0, where the path starts.
    ClickOn(one, 26, 230, 51, true);
    EXPECT_TRUE(vekhost.WaitForError("vekhost: picked layer '" + recording +
                                     "' node 0: x -200, y 0, z 0, 0 along; from node 7: straight 140, height "
                                     "difference 0, path length 140 over 8 nodes\n"))
        << vekhost.Err();
    EXPECT_GT(FindColor(Frame(), 255, 77, 230).count, marked + 20) << "both picks are marked";

    // Far from the path nothing is picked, and the marks go.
    ASSERT_TRUE(Xdotool({"mousemove", "--window", Id(), "320", "60", "click", "1"}));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: picked nothing\n")) << vekhost.Err();
    EXPECT_EQ(0u, FindColor(Frame(), 255, 77, 230).count);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

} // namespace
