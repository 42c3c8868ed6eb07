// What the host does for a plugin beyond vyrview's needs, seen through the
// probe fixture plugin: references on hooked windows, the views a redraw
// visits, the GL entries and their trace, the GLU entries, unused host
// entries and several plugins at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vekhost_run.h"

namespace
{

// Hands vekhost the folder rather than the module file, so each run here also has to find the
// probe inside it.
std::string ProbeFolder()
{
    return std::string(FIXTURE_MODULE_DIR) + "/probe";
}

// Puts the quiet option and the probe's folder first, so a case lists just its own options and
// actions; the actions keep their order after them.
CProcessResult RunProbe(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"-q", "-m", ProbeFolder()};
    all.insert(all.end(), args.begin(), args.end());
    return RunVekhost(all);
}

// The count climbs to 3 here and falls back to 1 in DROPPED, so each reference taken must be given
// back. DROPPED ends with the unloading, and because the tests compare whole outputs, a release
// after that line would fail them.
const char* const HOOKED = "probe: IncRef 2\nprobe: IncRef 3\n";
const char* const VIEWS_2D = "probe: Draw2D 0\nprobe: Draw2D 1\nprobe: Draw2D 2\n";
const char* const DROPPED = "probe: DecRef 2\nprobe: DecRef 1\nprobe: unloaded\n";

// The trace of one draw, 14 lines. Values without a name in the trace are expected in hexadecimal,
// as the mask of glPushAttrib and 0x1234 are, and floats in their short form, as 1e+06 is.
const std::vector<std::string> PROBE_TRACE = {
    "glPushAttrib(0x00000005)",
    "glLineWidth(3)",
    "glEnable(GL_BLEND)",
    "glBlendFunc(GL_SRC_ALPHA, GL_ONE)",
    "glColor3fv(0, 1, 0.5)",
    "glBegin(GL_LINES)",
    "glVertex3f(-1.5, 2, 1e+06)",
    "glVertex3f(4, 5, 6)",
    "glEnd()",
    "glDisable(0x1234)",
    "glGetError()",
    "glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE)",
    "glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE)",
    "glPopAttrib()",
};

TEST(Hooks, AreReferencedWhenHookedAndReleasedBeforeTheModuleIsUnloaded)
{
    // A listing of the file types, of which the probe registers none, is
    // a run with nothing else in it.
    CProcessResult result = RunProbe({"--file-types"});
    EXPECT_EQ(std::string(HOOKED) + DROPPED, result.out);
    EXPECT_EQ(0, result.status);
}

TEST(Hooks, ARedrawVisitsEach2DViewOnce)
{
    CProcessResult result = RunProbe({"draw"});
    EXPECT_EQ(std::string(HOOKED) + VIEWS_2D + DROPPED, result.out);
}

// The first release must show before the views, as the command runs, and the second at the end of
// the run. The trace is switched on because it shares standard output: a 3D window that was still
// drawn would add GL lines and break the equality.
TEST(Hooks, AnUnhookedWindowIsReleasedAndNoLongerDrawn)
{
    CProcessResult result = RunProbe({"--gl-trace", "command", "Unhook", "draw"});
    EXPECT_EQ(std::string(HOOKED) + "probe: DecRef 2\n" + VIEWS_2D + "probe: DecRef 1\nprobe: unloaded\n", result.out);
    EXPECT_EQ("", result.err);
}

// The first Unhook passes silently and the second is reported, yet the run goes on and ends with
// status 0.
TEST(Hooks, UnhookingAWindowThatIsNotHookedIsReported)
{
    CProcessResult result = RunProbe({"command", "Unhook", "command", "Unhook"});
    EXPECT_EQ("vekhost: UnHookGL3DWindow of a window that is not hooked\n", result.err);
    EXPECT_EQ(0, result.status);
}

// Two draws must give exactly 28 lines, the 14 of PROBE_TRACE twice in order, so a call that is
// dropped, added or traced with other arguments fails the test.
TEST(GLTable, EveryEntryIsTracedWithItsArguments)
{
    CProcessResult result = RunProbe({"--gl-trace", "draw", "draw"});
    std::vector<std::string> twice = PROBE_TRACE;
    twice.insert(twice.end(), PROBE_TRACE.begin(), PROBE_TRACE.end());
    EXPECT_EQ(twice, TraceLines(result.out));
}

TEST(GLTable, GluPerspectiveLoadsTheProjection)
{
    // The four numbers fit a field of view of 90 degrees, aspect 2, near 1 and far 3: cot(45) / 2
    // = 0.5, cot(45) = 1, (3 + 1) / (1 - 3) = -2 and 2 * 3 * 1 / (1 - 3) = -3.
    CProcessResult result = RunProbe({"draw", "command", "Perspective"});
    EXPECT_THAT(result.out, testing::HasSubstr("probe: perspective 0.5 1 -2 -3\n"));
}

// The call is no failure of the run: the plugin gets 0 back, the hooks are still released in order
// and the status stays 0.
TEST(HostTable, AnEntryThatNoPluginNeedsReportsItselfAndAnswersZero)
{
    CProcessResult result = RunProbe({"command", "Entry"});
    EXPECT_EQ(std::string(HOOKED) + "probe: entry 12 returned 0\n" + DROPPED, result.out);
    EXPECT_EQ("vekhost: a plugin called host entry 12, which vekhost does not provide\n", result.err);
    EXPECT_EQ(0, result.status);
}

TEST(Plugins, TheFirstFolderGivenComesFirstAndAnyCanBeChosen)
{
    CProcessResult both = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-m", ProbeFolder(), "modules"});
    // IsSupersetOf ignores order, so the positions of the two lines are compared separately below.
    EXPECT_THAT(Lines(both.out), testing::IsSupersetOf({"plugin 'vyrview': velotrace veiwer plugin",
                                                        "plugin 'probe': probe plugin"}));
    EXPECT_LT(both.out.find("plugin 'vyrview'"), both.out.find("plugin 'probe'"));
    // Without -p the commands are those of the first folder's plugin. The probe's reference lines
    // still appear, since it is loaded and hooks its windows although it was not chosen.
    CProcessResult first = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-m", ProbeFolder(), "commands"});
    EXPECT_EQ(std::string(HOOKED) + "About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n" + DROPPED, first.out);
    CProcessResult chosen = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-m", ProbeFolder(), "-p", "probe", "commands"});
    EXPECT_EQ(std::string(HOOKED) + "Entry\n-\nUnhook\nPerspective\n" + DROPPED, chosen.out);
}

} // namespace
