// Playing the path back in the view window, driven by frames rather than
// time: with VEKHOST_PLAYBACK_STEP_MS the clock moves a fixed step at each
// frame the test asks for, so after a known number of frames the cross must
// stand where -o --mark draws it on the known node.

#include <stdlib.h>

#include <gtest/gtest.h>

#include "pngread.h"
#include "redpixels.h"
#include "vekhost_run.h"
#include "windowtest.h"

namespace
{

const int WIDTH = 640;
const int HEIGHT = 480;
// The view's label above and the timeline and status line below: not the view.
const int LABEL_ROWS = 14;
const int BOTTOM_ROWS = 40;
const int CROSS[3] = {51, 230, 255};
const char* const STEP_MS = "40";

std::vector<vyrposition_t> Spiral(int count)
{
    std::vector<vyrposition_t> points;
    for (int i = 0; i < count; i++)
    {
        float angle = (float)i / count * 6.2832f * 2, radius = 100 + (float)i;
        points.push_back({radius * cosf(angle), radius * sinf(angle), (float)i});
    }
    return points;
}

CColorArea CrossIn(const CImage& image)
{
    return FindColor(image, CROSS[0], CROSS[1], CROSS[2], 0, LABEL_ROWS, WIDTH, HEIGHT - LABEL_ROWS - BOTTOM_ROWS);
}

class PlaybackViewTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        vyrrecord_t record;
        record.layout = VYR_V3_FIXED;
        record.pmove_fixed = 1;
        record.pmove_msec = 10;
        record.positions = Spiral(400);
        mRecording = WriteRecording(mDir, "spiral.vyr_3.dat", record);
    }

    // Where -o draws the cross on node.
    CColorArea Expected(int node)
    {
        std::string picture = mDir.File("mark-" + std::to_string(node) + ".png");
        CProcessResult result =
            RunVyrview({"--size", "640x480", "--mark", std::to_string(node), "load", mRecording, "-o", picture});
        EXPECT_EQ(0, result.status) << result.err;
        CImage image;
        EXPECT_TRUE(ReadPng(picture, image));
        return CrossIn(image);
    }

    void ExpectCrossAt(const CImage& frame, int node)
    {
        CColorArea shown = CrossIn(frame), expected = Expected(node);
        ASSERT_GT(expected.count, 10u);
        EXPECT_EQ(expected.count, shown.count) << "node " << node;
        EXPECT_NEAR(expected.cx, shown.cx, 0.5) << "node " << node;
        EXPECT_NEAR(expected.cy, shown.cy, 0.5) << "node " << node;
    }

    std::string mRecording;
};

TEST_F(PlaybackViewTest, SpaceToPlayReachesTheNodeOfTheFramesTimeAtEachSpeed)
{
    setenv("VEKHOST_PLAYBACK_STEP_MS", STEP_MS, 1);
    StartWindow({VEKHOST_PATH, "view", "-q", "-m", VYRVIEW_MODULE_DIR, "--size", "640x480", "load", mRecording});
    unsetenv("VEKHOST_PLAYBACK_STEP_MS");
    ASSERT_NE(0u, mWindow);
    Keys({"space"});
    // 25 frames of 40 ms are a second: 100 nodes of 10 ms.
    CImage frame;
    for (int i = 0; i < 25; i++)
        frame = Frame();
    ExpectCrossAt(frame, 100);
    // Twice as fast, 5 frames are 40 nodes more.
    Keys({"period"});
    for (int i = 0; i < 5; i++)
        frame = Frame();
    ExpectCrossAt(frame, 140);
    // Paused, the frames leave it where it is.
    Keys({"space"});
    for (int i = 0; i < 3; i++)
        frame = Frame();
    ExpectCrossAt(frame, 140);
    Keys({"q"});
    EXPECT_EQ(0, mpVekhost->Wait()) << mpVekhost->Err();
}

} // namespace
