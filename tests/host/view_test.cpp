// vekhost view under an X server of the test's own: each test is one
// session driven with xdotool (keys, pointer) and read back from the
// window's pixels, the console on standard output and vekhost's own lines
// on standard error. The tests skip when Xvfb or xdotool is missing.

#include <math.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bgprocess.h"
#include "pngwrite.h"
#include "redpixels.h"
#include "vekhost_run.h"
#include "windowtest.h"
#include "xserver.h"

namespace
{

const int WIDTH = 640;
const int HEIGHT = 480;
// The status line's rows at the bottom, and the view's label at the top:
// text, not the views.
const int STATUS_ROWS = 16;
const int LABEL_ROWS = 14;
const char* const HELIX_MODULE_DIR = HELIX_DIR;

std::vector<vyrposition_t> HelixPoints(int count, float radius, float height, float turns)
{
    std::vector<vyrposition_t> points;
    for (int i = 0; i < count; i++)
    {
        float t = (float)i / (count - 1);
        float angle = t * turns * 2 * (float)M_PI;
        points.push_back({radius * cosf(angle), radius * sinf(angle), height * t});
    }
    return points;
}

// The red pixels of a part of the window, without its label and status line.
CRedPixels WindowRed(const CImage& image, int x0, int y0, int w, int h)
{
    return RedIn(image, x0, y0, w, h, LABEL_ROWS, STATUS_ROWS);
}

void ExpectWindowRing(const CImage& image, int x0, int y0, int w, int h)
{
    ExpectRing(image, x0, y0, w, h, LABEL_ROWS, STATUS_ROWS);
}

// Whether the pixel is of the overlay's light grey text, its anti-aliased
// edges included.
bool IsLightText(const CImage& image, int x, int y)
{
    const unsigned char* p = image.At(x, y);
    int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
    return low >= 140 && high - low <= 40;
}

// The light text's pixels in the w x h part at (x0, y0), leaving out those
// that were light in before already, when it is given.
size_t LightTextPixels(const CImage& image, int x0, int y0, int w, int h, const CImage* before = nullptr)
{
    size_t count = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            count += IsLightText(image, x, y) && !(before && IsLightText(*before, x, y));
    return count;
}

class ViewTest : public CWindowTest
{
protected:
    // Starts vekhost view and waits for its window.
    CBackgroundProcess& Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {VEKHOST_PATH, "view", "-v", "--size", "640x480"};
        argv.insert(argv.end(), args.begin(), args.end());
        StartWindow(argv);
        if (mWindow)
            Xdotool({"mousemove", "--window", Id(), "320", "240"});
        return *mpVekhost;
    }

    std::string Id() const { return std::to_string(mWindow); }
};

TEST(ViewNoDisplayTest, SaysToRenderToAFile)
{
    const char* display = getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    CProcessResult result = RunVekhost({"view", "-q", "-m", VYRVIEW_MODULE_DIR});
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("vekhost: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); use -o "
              "FILE.png to render to a file\n",
              result.err);
}

// A display that nobody serves: one line of vekhost's and status 1, not a
// wait on a window system that draws on no screen.
TEST(ViewNoDisplayTest, AStaleDisplayIsOneLineAndStatus1)
{
    int number = 4000;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
           access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
        number++;
    std::string stale = ":" + std::to_string(number);
    const char* display = getenv("DISPLAY");
    std::string saved = display ? display : "";
    setenv("DISPLAY", stale.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    SetNoSessionBus();
    CProcessResult result = RunVekhost({"view", "-q", "-m", VYRVIEW_MODULE_DIR});
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_THAT(result.err,
                testing::MatchesRegex("vekhost: cannot open a window on the X display '" + stale + "': [^\n]+\n"));
}

TEST_F(ViewTest, ShowsTheRecordingOrbitsSavesAndQuits)
{
    std::string recording = WriteRecording(mDir, "helix.vyr_3.dat", VYR_V3_FIXED, HelixPoints(400, 320, 384, 4));
    std::string reference = mDir.File("reference.png");
    ASSERT_EQ(0, RunVyrview({"--size", "640x480", "load", recording, "-o", reference}).status);
    CImage rendered;
    ASSERT_TRUE(ReadPng(reference, rendered));

    CBackgroundProcess& vekhost = Start({"-m", VYRVIEW_MODULE_DIR, "load", recording});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    EXPECT_EQ("vekhost view - vyrview - helix.vyr_3.dat", s_pServer->Title(mWindow));

    // The window's 3D view is the picture -o renders: the same camera.
    CImage framed = Frame();
    CRedPixels red = WindowRed(framed, 0, 0, WIDTH, HEIGHT);
    ASSERT_GT(red.at.size(), 500u);
    size_t matching = 0;
    for (auto& p : red.at)
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (rendered.IsRed(std::min(WIDTH - 1, std::max(0, p.first + dx)),
                                   std::min(HEIGHT - 1, std::max(0, p.second + dy))))
                {
                    matching++;
                    dx = dy = 2;
                }
    EXPECT_GT(matching, red.at.size() * 95 / 100);

    // Dragging down turns the camera about the scene's centre to look from
    // higher: the helix stays in the middle of the view (a pan would move it
    // by the drag, a fifth of the height) but its turns are seen anew.
    ASSERT_TRUE(Xdotool({"mousemove", "--window", Id(), "320", "200", "mousedown", "1", "mousemove", "--window", Id(),
                         "320", "260", "mousemove", "--window", Id(), "320", "300", "mouseup", "1"}));
    CImage orbited = Frame();
    CRedPixels turned = WindowRed(orbited, 0, 0, WIDTH, HEIGHT);
    ASSERT_GT(turned.at.size(), 500u);
    EXPECT_NEAR((turned.minX + turned.maxX) / 2.0, (red.minX + red.maxX) / 2.0, WIDTH / 20.0);
    EXPECT_NEAR((turned.minY + turned.maxY) / 2.0, (red.minY + red.maxY) / 2.0, HEIGHT / 10.0);
    size_t kept = 0;
    for (auto& p : turned.at)
        kept += framed.IsRed(p.first, p.second);
    EXPECT_LT(kept, turned.at.size() / 3) << "the picture hardly changed";

    Keys({"s"});
    std::string picture = mDir.File("helix-3d-1.png");
    ASSERT_TRUE(vekhost.WaitForError("vekhost: wrote the view to '" + picture + "'\n")) << vekhost.Err();
    CImage saved;
    ASSERT_TRUE(ReadPng(picture, saved));
    EXPECT_EQ(WIDTH, saved.width);
    EXPECT_GT(FindRed(saved).count, 500u);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
    // Shutdown unloaded the plugin.
    EXPECT_NE(std::string::npos, vekhost.Err().find("dlclose 'velotrace viewer plugin")) << vekhost.Err();
}

TEST_F(ViewTest, TopViewIsARingAndTabShowsFourPanes)
{
    CBackgroundProcess& vekhost = Start({"-q", "-m", HELIX_MODULE_DIR});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    EXPECT_GT(WindowRed(Frame(), 0, 0, WIDTH, HEIGHT).at.size(), 500u);

    Keys({"2"});
    ExpectWindowRing(Frame(), 0, 0, WIDTH, HEIGHT);

    Keys({"Tab"});
    CImage quarters = Frame();
    int w = WIDTH / 2, h = HEIGHT / 2;
    for (int pane = 0; pane < 4; pane++)
        EXPECT_GT(WindowRed(quarters, (pane % 2) * w, (pane / 2) * h, w, h).at.size(), 50u) << "pane " << pane;
    // The top view is the top-right quarter.
    ExpectWindowRing(quarters, w, 0, w, h);
    // make view-picture keeps this screenshot for the README.
    if (const char* keep = getenv("VEKHOST_VIEW_PICTURE"))
    {
        EXPECT_TRUE(WritePngImage(keep, quarters));
    }

    Keys({"Escape"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

TEST_F(ViewTest, MenuRunsCommandsAndAsksForAFile)
{
    std::string recording = WriteRecording(mDir, "helix.vyr_3.dat", VYR_V3_FIXED, HelixPoints(100, 320, 384, 2));
    std::string other = WriteRecording(mDir, "other.vyr_3.dat", VYR_V3_FIXED, HelixPoints(50, 100, 100, 1));
    CBackgroundProcess& vekhost = Start({"-q", "-m", VYRVIEW_MODULE_DIR, "load", recording});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    Frame();

    // M, then a number: About..., the first command.
    Keys({"m", "1"});
    EXPECT_TRUE(vekhost.WaitForOutput("[About]\n")) << vekhost.Out();

    // A right click opens the menu where it is; a click on a row runs it:
    // the third row is Configure..., under the separator.
    ASSERT_TRUE(Xdotool({"mousemove", "--window", Id(), "100", "100", "click", "3"}));
    Frame();
    ASSERT_TRUE(Xdotool({"mousemove", "--window", Id(), "120", "132", "click", "1"}));
    EXPECT_TRUE(vekhost.WaitForOutput("vyrview: vyr info\n")) << vekhost.Out();

    // LOAD... asks in the window, starting in the loaded file's folder; Tab
    // completes the name.
    Keys({"m", "4"});
    Frame();
    ASSERT_TRUE(Xdotool({"type", "--delay", "50", "ot"}));
    Keys({"Tab", "Return"});
    EXPECT_TRUE(vekhost.WaitForOutput("vyrview: filename " + other + "\n")) << vekhost.Out();
    Frame();
    EXPECT_EQ("vekhost view - vyrview - other.vyr_3.dat", s_pServer->Title(mWindow));

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

TEST_F(ViewTest, LoadsADroppedFileAndFollowsItWhenRewritten)
{
    std::string first = WriteRecording(mDir, "first.vyr_3.dat", VYR_V3_FIXED, HelixPoints(100, 320, 384, 2));
    std::string dropped = WriteRecording(mDir, "dropped.vyr_3.dat", VYR_V3_FIXED, HelixPoints(60, 200, 100, 1));
    CBackgroundProcess& vekhost = Start({"-q", "--watch", "-m", VYRVIEW_MODULE_DIR, "load", first});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    CImage before = Frame();

    ASSERT_TRUE(s_pServer->DropFile(mWindow, dropped));
    EXPECT_TRUE(vekhost.WaitForOutput("vyrview: filename " + dropped + "\n")) << vekhost.Out();
    EXPECT_TRUE(vekhost.WaitForOutput("nodecount=60 \n")) << vekhost.Out();
    CImage shown = Frame();
    EXPECT_NE(before.rgb, shown.rgb);

    WriteRecording(mDir, "dropped.vyr_3.dat", VYR_V3_FIXED, HelixPoints(80, 320, 50, 3));
    EXPECT_TRUE(vekhost.WaitForOutput("vyrview: filename " + dropped + "\n")) << vekhost.Out();
    EXPECT_TRUE(vekhost.WaitForOutput("nodecount=80 \n")) << vekhost.Out();
    EXPECT_NE(shown.rgb, Frame().rgb);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

// One session through the keys the help lists: the presets from above and
// back, the help overlay, the timeline's cross, and a resized window whose
// frame follows its size.
TEST_F(ViewTest, PresetsHelpTimelineAndResize)
{
    std::string recording = WriteRecording(mDir, "helix.vyr_3.dat", VYR_V3_FIXED, HelixPoints(400, 200, 384, 4));
    CBackgroundProcess& vekhost = Start({"-q", "-m", VYRVIEW_MODULE_DIR, "load", recording});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    CImage perspective = Frame();

    // vyrview draws in the 3D view alone: its view from above is a ring.
    Keys({"shift+2"});
    CImage above = Frame();
    ExpectWindowRing(above, 0, 0, WIDTH, HEIGHT);
    Keys({"t"});
    CImage back = Frame();
    EXPECT_EQ(perspective.rgb, back.rgb);
    Keys({"t"});
    CImage before = Frame();
    EXPECT_EQ(above.rgb, before.rgb);

    // The help: a box of light text over the view, where the view showed
    // none; any key closes it.
    Keys({"h"});
    CImage help = Frame();
    EXPECT_GT(LightTextPixels(help, 16, 16, 400, 300, &before), 2000u);
    Keys({"Escape"});
    EXPECT_EQ(before.rgb, Frame().rgb);

    // End puts the cross on the last vertex, in the ring's view area (the
    // bar at the bottom shows it too).
    EXPECT_EQ(0u, FindColor(before, 51, 230, 255, 0, LABEL_ROWS, WIDTH, HEIGHT - 40).count);
    Keys({"End"});
    CImage marked = Frame();
    CColorArea atEnd = FindColor(marked, 51, 230, 255, 0, LABEL_ROWS, WIDTH, HEIGHT - 40);
    EXPECT_GT(atEnd.count, 10u);
    // A click an eighth along the bar above the status line takes the
    // cross half a turn of the helix from its end, which is where it began:
    // to the ring's far side.
    ASSERT_TRUE(Xdotool({"mousemove", "--window", Id(), std::to_string(4 + (WIDTH - 9) / 8),
                         std::to_string(HEIGHT - 19), "click", "1"}));
    CColorArea halfway = FindColor(Frame(), 51, 230, 255, 0, LABEL_ROWS, WIDTH, HEIGHT - 40);
    EXPECT_GT(halfway.count, 10u);
    EXPECT_GT(hypot(halfway.cx - atEnd.cx, halfway.cy - atEnd.cy), 100);

    // The frame follows a new size once the window has settled: a picture
    // saved then has the window's size.
    ASSERT_TRUE(Xdotool({"windowsize", "--sync", Id(), "800", "600"}));
    int width = 0, height = 0;
    Frame(&width, &height);
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);
    Keys({"s"});
    std::string picture = mDir.File("helix-3d-1.png");
    ASSERT_TRUE(vekhost.WaitForError("vekhost: wrote the view to '" + picture + "'\n")) << vekhost.Err();
    CImage saved;
    ASSERT_TRUE(ReadPng(picture, saved));
    EXPECT_EQ(800, saved.width);
    EXPECT_EQ(600, saved.height);
    EXPECT_GT(FindRed(saved).count, 500u);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

// A window manager may give the window another size than the one asked
// for: the frame takes the size the window was given, and the status line
// stays on its bottom rows.
TEST_F(ViewTest, ResizedToOtherThanAskedLaysOutForTheGivenSize)
{
    std::string recording = WriteRecording(mDir, "helix.vyr_3.dat", VYR_V3_FIXED, HelixPoints(400, 200, 384, 4));
    CBackgroundProcess& vekhost = Start({"-q", "-m", VYRVIEW_MODULE_DIR, "load", recording});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    Frame();

    ASSERT_TRUE(s_pServer->ResizeGranting(mWindow, 900, 700, 880, 684));
    int width = 0, height = 0;
    CImage given = Frame(&width, &height);
    int windowWidth = 0, windowHeight = 0;
    ASSERT_TRUE(s_pServer->Size(mWindow, windowWidth, windowHeight));
    EXPECT_EQ(880, windowWidth);
    EXPECT_EQ(684, windowHeight);
    EXPECT_EQ(windowWidth, width);
    EXPECT_EQ(windowHeight, height);
    ASSERT_EQ(684, given.height);
    // The status line's light text on its dark bar, in the bar's rows at
    // this height.
    const int BAR_ROWS = 16;
    EXPECT_GT(LightTextPixels(given, 0, given.height - BAR_ROWS, given.width, BAR_ROWS), 500u);
    EXPECT_GT(WindowRed(given, 0, 0, given.width, given.height).at.size(), 500u);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// --watch: a write still under way is not read, a drop that cannot be
// loaded keeps the watch on the shown file, and a folder renamed away and
// back is followed again.
TEST_F(ViewTest, WatchWaitsForFinishedWritesAndOutlivesFailures)
{
    std::string shown = WriteRecording(mDir, "shown.vyr_3.dat", VYR_V3_FIXED, HelixPoints(100, 320, 384, 2));
    CBackgroundProcess& vekhost = Start({"-q", "--watch", "-m", VYRVIEW_MODULE_DIR, "load", shown});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    Frame();
    std::string loaded = "vyrview: filename " + shown + "\n";

    // The new recording is written in two halves, the file held open
    // between them: only the finished one is loaded.
    std::string other = WriteRecording(mDir, "other.dat", VYR_V3_FIXED, HelixPoints(80, 320, 50, 3));
    std::string bytes;
    {
        FILE* in = fopen(other.c_str(), "rb");
        ASSERT_TRUE(in);
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, n);
        fclose(in);
    }
    FILE* out = fopen(shown.c_str(), "wb");
    ASSERT_TRUE(out);
    fwrite(bytes.data(), 1, bytes.size() / 2, out);
    fflush(out);
    // A drop the window takes meanwhile shows that its events were handled.
    ASSERT_TRUE(s_pServer->DropFile(mWindow, mDir.Path()));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: not opening '" + mDir.Path() + "': not a regular file\n"))
        << vekhost.Err();
    fwrite(bytes.data() + bytes.size() / 2, 1, bytes.size() - bytes.size() / 2, out);
    fclose(out);
    EXPECT_TRUE(vekhost.WaitForOutput("nodecount=80 \n")) << vekhost.Out();
    EXPECT_EQ(2u, Count(vekhost.Out(), loaded)) << vekhost.Out();
    EXPECT_EQ(0u, Count(vekhost.Out(), "length " + std::to_string(bytes.size() / 2) + "\n")) << vekhost.Out();
    EXPECT_EQ("vekhost view - vyrview - shown.vyr_3.dat", s_pServer->Title(mWindow));

    // The folder renamed away and back: the watch says so and reloads.
    std::string away = mDir.Path() + ".away";
    ASSERT_EQ(0, rename(mDir.Path().c_str(), away.c_str()));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: the folder '" + mDir.Path() +
                                     "/' was removed or renamed; watching for it to come back\n"))
        << vekhost.Err();
    ASSERT_EQ(0, rename(away.c_str(), mDir.Path().c_str()));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: the folder '" + mDir.Path() + "/' is back; watching 'shown.vyr_3.dat' again\n"))
        << vekhost.Err();
    WriteRecording(mDir, "shown.vyr_3.dat", VYR_V3_FIXED, HelixPoints(30, 100, 50, 1));
    EXPECT_TRUE(vekhost.WaitForOutput("nodecount=30 \n")) << vekhost.Out();

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

// The X server going away under the window: one line of vekhost's, the
// modules shut down in order, status 1.
TEST_F(ViewTest, LostDisplayEndsInOrder)
{
    std::unique_ptr<CXServer> server(new CXServer);
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    std::string display = getenv("DISPLAY");
    setenv("DISPLAY", server->Name().c_str(), 1);
    CBackgroundProcess vekhost({VEKHOST_PATH, "view", "-v", "-m", VYRVIEW_MODULE_DIR});
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_NE(0u, server->WaitForWindow("vekhost view")) << vekhost.Err();
    server.reset();
    EXPECT_EQ(1, vekhost.Wait()) << vekhost.Err();
    EXPECT_NE(std::string::npos,
              vekhost.Err().find("vekhost: the connection to the X server was lost; closing the window\n"))
        << vekhost.Err();
    EXPECT_NE(std::string::npos, vekhost.Err().find("dlclose 'velotrace viewer plugin")) << vekhost.Err();
    EXPECT_EQ(std::string::npos, vekhost.Err().find("XIO")) << vekhost.Err();
}

// Drops: a URI whose name holds a NUL or that is no local file is refused
// with a line each; of many files the last is loaded; a file that cannot
// be opened leaves the shown one.
TEST_F(ViewTest, DropsAreCheckedAndBatched)
{
    std::string shown = WriteRecording(mDir, "shown.vyr_3.dat", VYR_V3_FIXED, HelixPoints(100, 320, 384, 2));
    std::vector<std::string> others;
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        others.push_back(WriteRecording(mDir, name, VYR_V3_FIXED, HelixPoints(40, 100, 50, 1)));
    CBackgroundProcess& vekhost = Start({"-q", "-m", VYRVIEW_MODULE_DIR, "load", shown});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    Frame();

    std::string nul = "file://" + shown + "%00.evil", remote = "http://example.org/run.dat";
    ASSERT_TRUE(s_pServer->DropUris(mWindow, nul + "\r\n" + remote + "\r\n"));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: not loading the dropped '" + nul +
                                     "': its name holds a NUL byte (%00)\n"
                                     "vekhost: not loading the dropped '" +
                                     remote + "': not a local file\n"))
        << vekhost.Err();

    std::string list;
    for (const std::string& other : others)
        list += "file://" + other + "\r\n";
    ASSERT_TRUE(s_pServer->DropUris(mWindow, list));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: 3 files were dropped; loading the last one, '" + others[2] +
                                     "', and skipping 2\n"))
        << vekhost.Err();
    EXPECT_TRUE(vekhost.WaitForOutput("vyrview: filename " + others[2] + "\n")) << vekhost.Out();
    Frame();
    EXPECT_EQ("vekhost view - vyrview - c.dat", s_pServer->Title(mWindow));

    std::string missing = mDir.File("gone.dat");
    ASSERT_TRUE(s_pServer->DropUris(mWindow, "file://" + missing + "\r\n"));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: '" + missing + "': No such file or directory\n")) << vekhost.Err();
    EXPECT_TRUE(vekhost.WaitForOutput("vyrview: filename " + missing + "\n")) << vekhost.Out();
    EXPECT_EQ("vekhost view - vyrview - c.dat", s_pServer->Title(mWindow));

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
    // Only the last of the three and the missing one reached the plugin.
    EXPECT_EQ(std::string::npos, vekhost.Out().find("vyrview: filename " + others[0] + "\n"));
    EXPECT_EQ(1u, Count(vekhost.Out(), "vyrview: filename " + shown + "\n")) << vekhost.Out();
}

} // namespace
