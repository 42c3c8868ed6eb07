// A plugin that runs away: a frame that never ends or draws more than a
// frame may hold, an entry that never returns, Ctrl-C or kill while it
// draws, memory that runs out in its Init. The host keeps what it can (the
// session, the window), and each gets one line naming the plugin and the
// entry. The hangs are the fixtures' own (they never return): every time
// limit here is there for the host to end them, scaled for slow builds.
// Every vekhost here ends by design, and two draw 2^25 vertices a frame:
// the suites are death tests, which valgrind's run leaves out.

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bgprocess.h"
#include "monotonic.h"
#include "vekhost_run.h"
#include "windowtest.h"

namespace
{

std::string Hostile(const std::string& fixture)
{
    return std::string(FIXTURE_MODULE_DIR) + "/hostile/" + fixture + ".so";
}

// Long enough for the modules to load and initialise under valgrind, which
// the watched entries include: only the fixtures' hangs reach it.
std::string Timeout()
{
    return std::to_string(5 * TimeScale());
}

std::string TimedOut(const std::string& fixture, const std::string& entry)
{
    return "vekhost: plugin '" + fixture + "' did not return from " + entry + " in " + Timeout() +
           " seconds; ending the run (--timeout sets the limit)\n";
}

std::string OverTheLimit(const std::string& fixture)
{
    return "vekhost: plugin '" + fixture +
           "' drew more than 33554432 vertices in one frame in Draw3D; the frame is "
           "dropped\n";
}

// "--timeout 0" leaves the default limit of draws out of the cases that
// end by themselves, however slowly they run.
struct CRunawayCase
{
    const char* name;
    const char* fixture;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const CRunawayCase& c, std::ostream* os)
{
    *os << c.name;
}

const CRunawayCase RUNAWAY_CASES[] = {
    {"FrameOverTheLimitIsDroppedAndTheSessionGoesOn",
     "hugeframe",
     {"--timeout", "0", "draw", "command", "Print"},
     1,
     "hostile: drawing\nhostile: print\n",
     OverTheLimit("hugeframe")},
    {"FrameOverTheLimitWritesNoPictureAndIsToldOnce",
     "hugeframe",
     {"--timeout", "0", "draw", "-o", "view.png"},
     1,
     "hostile: drawing\nhostile: drawing\n",
     OverTheLimit("hugeframe")},
    {"EndlessFrameStopsBeingRecordedAndIsEnded",
     "endlessdraw",
     {"--timeout", Timeout(), "draw"},
     1,
     "hostile: drawing\n",
     OverTheLimit("endlessdraw") + TimedOut("endlessdraw", "Draw3D")},
    {"CommandThatNeverReturnsIsEnded",
     "plain",
     {"--timeout", Timeout(), "command", "Print", "command", "Hang", "command", "Print"},
     1,
     "hostile: print\n",
     TimedOut("plain", "command 'Hang'")},
    {"DrawThatNeverReturnsIsEnded",
     "hangsindraw",
     {"--timeout", Timeout(), "draw"},
     1,
     "hostile: drawing\n",
     TimedOut("hangsindraw", "Draw3D")},
};

class RunawayDeathTest : public testing::TestWithParam<CRunawayCase>
{
};

TEST_P(RunawayDeathTest, IsNamedWithItsEntry)
{
    const CRunawayCase& c = GetParam();
    CTempDir dir;
    std::vector<std::string> args = {"-q", "-m", Hostile(c.fixture)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CProcessResult result = RunVekhost(args, "", dir.Path());
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(c.out, result.out);
    EXPECT_EQ(c.err, result.err);
    EXPECT_NE(0, access(dir.File("view.png").c_str(), F_OK)) << "no picture of a dropped frame";
}

INSTANTIATE_TEST_SUITE_P(Runaway, RunawayDeathTest, testing::ValuesIn(RUNAWAY_CASES),
                         [](const testing::TestParamInfo<CRunawayCase>& info) { return info.param.name; });

TEST(RunawayOption, TimeoutTakesWholeSecondsOnly)
{
    CProcessResult result = RunVekhost({"-q", "-m", Hostile("plain"), "--timeout", "1.5", "command", "Print"});
    EXPECT_EQ(2, result.status);
    EXPECT_EQ(
        "vekhost: bad timeout '1.5' (expected whole seconds from 0 to 86400, 0 for no limit, e.g. 30)\n"
        "usage: vekhost [options] [action]...   (vekhost --help for more)\n",
        result.err);
}

// Ctrl-C or kill while a plugin's Draw3D hangs names the plugin and the
// entry, and ends vekhost as the signal does.
struct CSignalCase
{
    int sig;
    std::string line;
};

void PrintTo(const CSignalCase& c, std::ostream* os)
{
    *os << strsignal(c.sig);
}

class SignalInADrawDeathTest : public testing::TestWithParam<CSignalCase>
{
};

TEST_P(SignalInADrawDeathTest, NamesThePluginAndTheEntry)
{
    // The signal must reach vekhost as at a terminal, whatever this
    // process inherited.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    CBackgroundProcess vekhost({VEKHOST_PATH, "-q", "-m", Hostile("hangsindraw"), "--timeout", "0", "draw"});
    ASSERT_TRUE(vekhost.WaitForOutput("hostile: drawing\n")) << vekhost.Err();
    vekhost.Signal(GetParam().sig);
    EXPECT_EQ(128 + GetParam().sig, vekhost.Wait());
    EXPECT_EQ(GetParam().line, vekhost.Err());
}

INSTANTIATE_TEST_SUITE_P(
    Runaway, SignalInADrawDeathTest,
    testing::Values(CSignalCase{SIGINT, "vekhost: plugin 'hangsindraw' was interrupted by SIGINT in Draw3D\n"},
                    CSignalCase{SIGTERM, "vekhost: plugin 'hangsindraw' was terminated by SIGTERM in Draw3D\n"}),
    [](const testing::TestParamInfo<CSignalCase>& info) { return std::string(sigabbrev_np(info.param.sig)); });

// A plugin that asks for more memory than any address space in its Init:
// the copy of vekhost whose operator new the plugin's reaches too, so that
// a sanitizer's allocator gives the failure back instead of ending the run.
TEST(RunawayMemoryDeathTest, RunOutOfInInitIsNamedWithThePluginAndTheEntry)
{
    const char* asan = getenv("ASAN_OPTIONS");
    std::string setting = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":allocator_may_return_null=1";
    CProcessResult result = RunProcess(
        {"/usr/bin/env", setting, FAILING_ALLOC_BIN, "-q", "-m", Hostile("hugereserve"), "command", "Print"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    // The sanitizer's allocator says that it gave the failure back, in a
    // line of its own ("==PID==WARNING: ...").
    std::string err;
    for (const std::string& line : Lines(result.err))
        if (line.compare(0, 2, "==") != 0)
            err += line + "\n";
    EXPECT_EQ("vekhost: plugin 'hugereserve' ran out of memory in VEKPlug_Init\n", err);
}

// In the window, a frame over the limit is dropped and the window goes on:
// its menu still runs the plugin's commands.
class RunawayWindowDeathTest : public CWindowTest
{
};

TEST_F(RunawayWindowDeathTest, FrameOverTheLimitKeepsTheWindow)
{
    CBackgroundProcess& vekhost =
        StartWindow({VEKHOST_PATH, "view", "-q", "-m", Hostile("hugeframe"), "--timeout", "0", "--size", "320x240"});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    Frame();
    EXPECT_TRUE(vekhost.WaitForError(OverTheLimit("hugeframe"))) << vekhost.Err();
    // M, then 1: Print, the first command.
    Keys({"m", "1"});
    EXPECT_TRUE(vekhost.WaitForOutput("hostile: print\n")) << vekhost.Out();
    Frame();
    Keys({"q"});
    EXPECT_EQ(1, vekhost.Wait()) << "a dropped frame fails the session";
    EXPECT_EQ(OverTheLimit("hugeframe"), vekhost.Err());
}

// A Draw3D that never returns ends the window too, with the line.
TEST_F(RunawayWindowDeathTest, DrawThatNeverReturnsIsEnded)
{
    CBackgroundProcess& vekhost = StartWindow(
        {VEKHOST_PATH, "view", "-q", "-m", Hostile("hangsindraw"), "--timeout", Timeout(), "--size", "320x240"});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    EXPECT_EQ(1, vekhost.Wait());
    EXPECT_EQ("hostile: drawing\n", vekhost.Out());
    EXPECT_EQ(TimedOut("hangsindraw", "Draw3D"), vekhost.Err());
}

} // namespace
