// vekhost view --reload under an X server of the test's own: a module file
// is replaced as a rebuild replaces it (a new file renamed over the old one)
// and the window must show the new build's drawing, with its camera as it
// was. The builds of the colour fixture differ in their colour only. The
// tests skip when Xvfb or xdotool is missing.

#include <stdio.h>
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "bgprocess.h"
#include "read_file.h"
#include "redpixels.h"
#include "vekhost_run.h"
#include "windowtest.h"
#include "xserver.h"

namespace
{

const char* const COLOUR_MODULE_DIR = COLOUR_DIR;
// The status line's rows at the bottom, the view's label at the top.
const int STATUS_ROWS = 16;
const int LABEL_ROWS = 14;

enum EColour
{
    RED,
    GREEN
};

// Where the view shows the square in one colour (text rows left out).
struct CColourBox
{
    size_t count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

CColourBox BoxOf(const CImage& image, EColour colour)
{
    CColourBox box;
    for (int y = LABEL_ROWS; y < image.height - STATUS_ROWS; y++)
        for (int x = 0; x < image.width; x++)
        {
            const unsigned char* p = image.At(x, y);
            int strong = colour == RED ? p[0] : p[1], other = colour == RED ? p[1] : p[0];
            if (strong < 200 || other > 60 || p[2] > 60)
                continue;
            box.count++;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    return box;
}

class ReloadTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        mModule = mDir.File("colour.so");
    }

    // Puts the bytes where the module is loaded from as a linker does: a new
    // file renamed over the old one.
    void Install(const std::string& bytes)
    {
        std::string fresh = mDir.Write("colour.so.new", bytes);
        ASSERT_EQ(0, rename(fresh.c_str(), mModule.c_str()));
    }
    void InstallBuild(const char* build)
    {
        Install(ReadFile(std::string(COLOUR_MODULE_DIR) + "/colour-" + build + ".so"));
    }

    CBackgroundProcess& Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {VEKHOST_PATH, "view", "-q", "--size", "640x480"};
        argv.insert(argv.end(), args.begin(), args.end());
        return StartWindow(argv);
    }

    std::string mModule;
};

TEST(ReloadOptionTest, IsForTheViewOnly)
{
    CProcessResult result = RunVekhost({"--reload", "-m", COLOUR_MODULE_DIR, "info"});
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("vekhost: options '--watch', '--fps' and '--reload' are for 'vekhost view'\n"
              "usage: vekhost [options] [action]...   (vekhost --help for more)\n",
              result.err);
}

void ExpectSameBox(const CColourBox& before, const CColourBox& after)
{
    EXPECT_NEAR(before.minX, after.minX, 1);
    EXPECT_NEAR(before.maxX, after.maxX, 1);
    EXPECT_NEAR(before.minY, after.minY, 1);
    EXPECT_NEAR(before.maxY, after.maxY, 1);
}

TEST_F(ReloadTest, RebuiltModuleIsShownWithTheCameraKeptAndFailedBuildsSayWhy)
{
    InstallBuild("red");
    CBackgroundProcess& vekhost = Start({"--reload", "-m", mModule, "command", "Shout"});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    CColourBox framed = BoxOf(Frame(), RED);
    ASSERT_GT(framed.count, 1000u);
    EXPECT_TRUE(vekhost.WaitForOutput("colour: Shout\n")) << vekhost.Out();

    // Steered away from the framing, the camera must stay where it was put.
    Keys({"Left", "minus", "minus"});
    CColourBox red = BoxOf(Frame(), RED);
    ASSERT_GT(red.count, 500u);
    ASSERT_LT(red.count, framed.count / 2) << "the camera did not move";

    InstallBuild("green");
    ASSERT_TRUE(vekhost.WaitForError("vekhost: reloaded the modules\n")) << vekhost.Err();
    // The actions ran again.
    EXPECT_TRUE(vekhost.WaitForOutput("colour: Shout\n")) << vekhost.Out();
    CImage rebuilt = Frame();
    CColourBox green = BoxOf(rebuilt, GREEN);
    EXPECT_EQ(0u, BoxOf(rebuilt, RED).count);
    ExpectSameBox(red, green);
    EXPECT_NEAR((double)red.count, (double)green.count, red.count / 50.0);
    // The menu is the new build's.
    Keys({"m", "1"});
    EXPECT_TRUE(vekhost.WaitForOutput("colour: Whisper\n")) << vekhost.Out();

    // Broken builds, one after the other: each is tried, and says why; the
    // window stays, without the plugin.
    struct CBrokenBuild
    {
        std::string bytes;
        std::string why;
    };
    const CBrokenBuild broken[] = {
        {"not a module\n", "cannot be opened by the dynamic loader: " + mModule + ": file too short"},
        {ReadFile(std::string(FIXTURE_MODULE_DIR) + "/brontl/brontl.so"),
         "requires 'brontl' '', which nothing here provides; did you mean 'brontel'?"},
    };
    for (const CBrokenBuild& build : broken)
    {
        Install(build.bytes);
        EXPECT_TRUE(vekhost.WaitForError("vekhost: module '" + mModule + "' " + build.why +
                                         "\nvekhost: reload failed: no plugin could be loaded or resolved; module "
                                         "files tried: " +
                                         mModule + "\n"))
            << vekhost.Err();
        EXPECT_EQ(0u, BoxOf(Frame(), GREEN).count);
        EXPECT_EQ("vekhost view - colour", s_pServer->Title(mWindow));
    }

    // The next good build is loaded.
    InstallBuild("red");
    ASSERT_TRUE(vekhost.WaitForError("vekhost: reloaded the modules\n")) << vekhost.Err();
    ExpectSameBox(red, BoxOf(Frame(), RED));

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

// cp writes a rebuild into the loaded file itself, where a linker writes a
// new file and renames it over the old: the old build still shuts down in
// order, and the new one is shown.
TEST_F(ReloadTest, AModuleWrittenOverInPlaceShutsDownAndItsRebuildIsShown)
{
    InstallBuild("red");
    CBackgroundProcess& vekhost = Start({"--reload", "-m", mModule, "command", "Shout"});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    EXPECT_GT(BoxOf(Frame(), RED).count, 1000u);

    std::string green = ReadFile(std::string(COLOUR_MODULE_DIR) + "/colour-green.so");
    FILE* out = fopen(mModule.c_str(), "r+b");
    ASSERT_TRUE(out);
    ASSERT_EQ(0, ftruncate(fileno(out), 0));
    ASSERT_EQ(green.size(), fwrite(green.data(), 1, green.size(), out));
    ASSERT_EQ(0, fclose(out));
    ASSERT_TRUE(vekhost.WaitForError("vekhost: reloaded the modules\n")) << vekhost.Err();
    CImage rebuilt = Frame();
    EXPECT_GT(BoxOf(rebuilt, GREEN).count, 1000u);
    EXPECT_EQ(0u, BoxOf(rebuilt, RED).count);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
    // The green build's menu has another command than the one the actions
    // run again.
    EXPECT_EQ(
        "vekhost: warning: plugin 'colour' does not list the command 'Shout'; it lists 'Whisper'\n"
        "vekhost: reloaded the modules\n",
        vekhost.Err());
}

// A rebuild that crashes in its drawing leaves the window up without it:
// the crash is said, and the next good build is shown again.
TEST_F(ReloadTest, ARebuildThatCrashesIsDroppedAndTheNextBuildComesBack)
{
    InstallBuild("red");
    CBackgroundProcess& vekhost = Start({"--reload", "-m", mModule, "command", "Shout"});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    EXPECT_GT(BoxOf(Frame(), RED).count, 1000u);

    InstallBuild("crash");
    ASSERT_TRUE(
        vekhost.WaitForError("vekhost: reloaded the modules\n"
                             "vekhost: plugin 'colour' crashed with SIGSEGV in Draw3D\n"))
        << vekhost.Err();
    CImage dropped = Frame();
    EXPECT_EQ(0u, BoxOf(dropped, RED).count);
    EXPECT_EQ(0u, FindColor(dropped, 0, 0, 255).count);

    InstallBuild("green");
    ASSERT_TRUE(vekhost.WaitForError("vekhost: reloaded the modules\n")) << vekhost.Err();
    EXPECT_GT(BoxOf(Frame(), GREEN).count, 1000u);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
    // The window showed no file: the actions ran again for the good build.
    EXPECT_EQ(
        "vekhost: reloaded the modules\n"
        "vekhost: plugin 'colour' crashed with SIGSEGV in Draw3D\n"
        "vekhost: to see where, run it under a debugger: gdb --args " +
            std::string(VEKHOST_PATH) + " view --keep-loaded -q --size 640x480 --reload -m " + mModule +
            " command Shout\n"
            "vekhost: warning: plugin 'colour' does not list the command 'Shout'; it lists 'Whisper'\n"
            "vekhost: reloaded the modules\n",
        vekhost.Err());
}

// Each way a module stays mapped, and what is said of it, once.
struct CPinnedCase
{
    const char* build;
    const char* why;
};

void PrintTo(const CPinnedCase& c, std::ostream* os)
{
    *os << c.build;
}

class PinnedModuleTest : public ReloadTest, public ::testing::WithParamInterface<CPinnedCase>
{
};

TEST_P(PinnedModuleTest, CtrlRReloadsAndSaysOnceWhyTheModuleStaysMapped)
{
    InstallBuild(GetParam().build);
    CBackgroundProcess& vekhost = Start({"-m", mModule, "command", "Shout"});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    EXPECT_GT(BoxOf(Frame(), RED).count, 1000u);
    // The old build still runs: no "reloaded".
    const std::string restarted = "vekhost: restarted the modules; module '" + mModule + "' runs its old build\n";
    for (int i = 0; i < 2; i++)
    {
        Keys({"ctrl+r"});
        ASSERT_TRUE(vekhost.WaitForError(restarted)) << vekhost.Err();
    }
    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
    EXPECT_EQ("colour: Shout\ncolour: Shout\ncolour: Shout\n", vekhost.Out());
    EXPECT_EQ("vekhost: warning: module '" + mModule + "' stays mapped after it is unloaded (" + GetParam().why +
                  "); a rebuild of it is not loaded until vekhost starts again\n" + restarted + restarted,
              vekhost.Err());
}

INSTANTIATE_TEST_SUITE_P(
    Pins, PinnedModuleTest,
    ::testing::Values(CPinnedCase{"nodelete", "it is linked with -z nodelete"},
                      CPinnedCase{"unique", "it exports the unique symbol 'CDrawCount<int>::count', which pins it in "
                                            "memory; build it with -fno-gnu-unique"}),
    [](const ::testing::TestParamInfo<CPinnedCase>& info) { return std::string(info.param.build); });

// Only the file the window shows is loaded again, not the one the actions
// loaded: the window goes on showing what it did.
TEST_F(ReloadTest, CtrlRLoadsOnlyTheShownFile)
{
    std::vector<vyrposition_t> points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 50}};
    std::string first = WriteRecording(mDir, "first.vyr_3.dat", VYR_V3_FIXED, points);
    std::string dropped = WriteRecording(mDir, "dropped.vyr_3.dat", VYR_V3_FIXED, points);
    CBackgroundProcess& vekhost = Start({"-m", VYRVIEW_MODULE_DIR, "load", first});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    ASSERT_TRUE(vekhost.WaitForOutput("vyrview: filename " + first + "\n")) << vekhost.Out();
    ASSERT_TRUE(s_pServer->DropFile(mWindow, dropped));
    ASSERT_TRUE(vekhost.WaitForOutput("vyrview: filename " + dropped + "\n")) << vekhost.Out();

    Keys({"ctrl+r"});
    ASSERT_TRUE(vekhost.WaitForError("vekhost: reloaded the modules\n")) << vekhost.Err();
    EXPECT_TRUE(vekhost.WaitForOutput("vyrview: filename " + dropped + "\n")) << vekhost.Out();
    EXPECT_EQ("vekhost view - vyrview - dropped.vyr_3.dat", s_pServer->Title(mWindow));

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
    const std::string& out = vekhost.Out();
    std::string loadedFirst = "vyrview: filename " + first + "\n";
    EXPECT_EQ(out.find(loadedFirst), out.rfind(loadedFirst)) << out;
}

// The loads that run again after a reload make the comparison's layers anew:
// the same ones, not one more per reload.
TEST_F(ReloadTest, CompareKeepsItsLayersAcrossAReload)
{
    std::string first = WriteRecording(mDir, "first.vyr_3.dat", VYR_V3_FIXED, {{-200, -100, 0}, {200, -100, 0}});
    std::string second = WriteRecording(mDir, "second.vyr_3.dat", VYR_V3_FIXED, {{-200, 100, 0}, {200, 100, 0}});
    CBackgroundProcess& vekhost =
        Start({"--compare", "--no-marks", "-m", VYRVIEW_MODULE_DIR, "load", first, "load", second});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    ASSERT_TRUE(vekhost.WaitForOutput("vyrview: filename " + second + "\n")) << vekhost.Out();
    // The first layer's blue; a second layer would be orange.
    auto layers = [](const CImage& image) {
        return std::make_pair(FindColor(image, 64, 153, 255).count, FindColor(image, 255, 166, 38).count);
    };
    CImage before = Frame();
    ASSERT_GT(layers(before).first, 50u);
    EXPECT_EQ(0u, layers(before).second);

    Keys({"ctrl+r"});
    ASSERT_TRUE(vekhost.WaitForError("vekhost: reloaded the modules\n")) << vekhost.Err();
    ASSERT_TRUE(vekhost.WaitForOutput("vyrview: filename " + second + "\n")) << vekhost.Out();
    CImage after = Frame();
    EXPECT_GT(layers(after).first, 50u);
    EXPECT_EQ(0u, layers(after).second);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

} // namespace
