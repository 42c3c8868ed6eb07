/*
 * Drives the plugin's command dispatch against a fake host and checks what it logs, which dialogs
 * it opens, what happens to the loaded recording and what gets drawn. Every test starts from the
 * same fixture state: plugin initialised, a two-node recording in the global g_vyr, host call log
 * cleared. A table covers the commands that open no file dialog, along with near misses of command
 * names; separate tests cover loading, a cancelled dialog, a missing basepath and an empty
 * recording.
 */
#include <string.h>

#include "plugin_fixture.h"

namespace
{

// The size follows from the recording made in SetUp: a 76-byte header plus 2 nodes of 20 bytes is
// 116. COMMAND_CASES copies this string during start-up, so it must stay defined above that table.
const std::string PREVIOUS_DUMP = "vyrview: vyr info\n"
                                  "vyrview: size=116 headersize=76 nodesize=20 v3hack=no\n"
                                  "vyrview: version=2 mapname='previous' gravity=800 pmove_fixed=(undef) "
                                  "pmove_msec=(undef) gravity2=(undef) nodecount=2 \n";

const std::string EMPTY_DUMP = "vyrview: vyr info\n"
                               "vyrview: size=0 headersize=0 nodesize=0 v3hack=no\n"
                               "vyrview: version=(undef) mapname='(undef)' gravity=(undef) pmove_fixed=(undef) "
                               "pmove_msec=(undef) gravity2=(undef) nodecount=(undef) \n";

// The plugin initialised in a fake host, with a recording of two nodes
// loaded through the loader.
class PluginCommands : public CPluginTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the lines below already use the host and the
        // directory.
        CPluginTest::SetUp();
        mHost.mProjectKeys["basepath"] = mDir.Path();
        VEKPlug_Init(nullptr, &mWidget);
        vyrrecord_t previous = Recording(VYR_V2, 2);
        previous.mapname = "previous";
        ASSERT_TRUE(vyr_load(&g_vyr, Write(previous, "previous.vyr_0.dat").c_str(), Console()));
        mBefore = g_vyr;
        // Drops whatever initialising and loading recorded, so that entry 0 of the console is the
        // command's own log line. The project keys set above survive this.
        mHost.ClearCalls();
    }

    void Dispatch(const char* command)
    {
        VEKPlug_Dispatch(command, mMin, mMax, false);
    }

    // Redraws and counts the vertex calls, one per node of the recording. It clears the host's
    // recorded calls first, so check console, dialogs and message boxes before calling it.
    size_t VerticesDrawn()
    {
        mHost.ClearCalls();
        mHost.Redraw3D();
        size_t n = 0;
        for (const FakeGLCall_t& call : mHost.mGL)
            n += call.name == "Vertex3fv";
        return n;
    }

    // The ASSERT leaves only this helper, not the calling test, which carries on with its
    // remaining checks.
    void ExpectOneDialog(const FakeText_t& path)
    {
        ASSERT_EQ(mHost.mFileDialogs.size(), 1u);
        const FakeFileDialog_t& dialog = mHost.mFileDialogs[0];
        EXPECT_EQ(dialog.parent, &mWidget);
        EXPECT_EQ(dialog.flag, 1);
        EXPECT_EQ(dialog.title, FakeText_t("Load Velotrace file"));
        EXPECT_EQ(dialog.path, path);
        EXPECT_EQ(dialog.key, FakeText_t("vyrview"));
        EXPECT_EQ(mHost.mProjectKeyReads, std::vector<FakeText_t>{FakeText_t("basepath")});
    }

    int mWidget = 0;
    vec_t mMin[3] = {0, 0, 0};
    vec_t mMax[3] = {0, 0, 0};
    // The recording as it stood after SetUp, to compare with g_vyr after a command.
    vyr_t mBefore;
};

struct CommandCase
{
    const char* name;
    const char* command;
    // What the console shows after the command's own log line.
    std::string output;
    bool aboutBox;
    ERecordAfter after;
};

// Names the case in test listings.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

// Matching is exact in case, dots and blanks: "UNLOAD..." empties the recording, while "UNLOAD...
// " with a trailing blank is only logged. "LOAD..." is absent because the shared test expects no
// file dialog.
const CommandCase COMMAND_CASES[] = {
    {"About", "About...", "", true, RECORD_KEPT},
    {"Configure", "Configure...", PREVIOUS_DUMP, false, RECORD_KEPT},
    {"Unload", "UNLOAD...", "", false, RECORD_EMPTY},
    {"Separator", "-", "", false, RECORD_KEPT},
    {"Empty", "", "", false, RECORD_KEPT},
    {"Unknown", "Export...", "", false, RECORD_KEPT},
    {"AboutInLowerCase", "about...", "", false, RECORD_KEPT},
    {"AboutInUpperCase", "ABOUT...", "", false, RECORD_KEPT},
    {"LoadWithoutDots", "LOAD", "", false, RECORD_KEPT},
    {"LoadInLowerCase", "load...", "", false, RECORD_KEPT},
    {"ConfigureWithoutDots", "Configure", "", false, RECORD_KEPT},
    {"UnloadWithTrailingBlank", "UNLOAD... ", "", false, RECORD_KEPT},
};

class PluginCommandTable : public PluginCommands, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(PluginCommandTable, LogsTheCommandAndRunsOnlyAnExactMatch)
{
    const CommandCase& c = GetParam();

    Dispatch(c.command);

    ASSERT_FALSE(mHost.mConsole.empty());
    EXPECT_EQ(mHost.mConsole[0], std::string("vyrview: Command \"") + c.command + "\"\n");
    // Cutting off the first entry leaves everything the command printed after its log line; an
    // empty output therefore means nothing more was printed.
    EXPECT_EQ(mHost.ConsoleText().substr(mHost.mConsole[0].size()), c.output);
    if (c.aboutBox)
    {
        ASSERT_EQ(mHost.mMessageBoxes.size(), 1u);
        const FakeMessageBox_t& box = mHost.mMessageBoxes[0];
        EXPECT_EQ(box.parent, nullptr);
        EXPECT_EQ(box.text, FakeText_t("velotrace viewer\n\nWritten by the vyrview developers"));
        EXPECT_EQ(box.caption, FakeText_t("About"));
        EXPECT_EQ(box.type, 0u);
        EXPECT_EQ(box.extra, std::nullopt);
    }
    else
        EXPECT_TRUE(mHost.mMessageBoxes.empty());
    EXPECT_TRUE(mHost.mFileDialogs.empty());
    EXPECT_TRUE(mHost.mProjectKeyReads.empty());
    EXPECT_TRUE(mHost.mFileTypes.empty());
    // Must come before VerticesDrawn, whose redraw records GL calls of its own.
    EXPECT_TRUE(mHost.mGL.empty());
    if (c.after == RECORD_KEPT)
    {
        ExpectKept(g_vyr, mBefore);
        EXPECT_EQ(VerticesDrawn(), 2u);
    }
    else
    {
        ExpectEmpty(g_vyr);
        EXPECT_EQ(VerticesDrawn(), 0u);
    }
}

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Commands, PluginCommandTable, ::testing::ValuesIn(COMMAND_CASES),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST_F(PluginCommands, LoadAsksForAFileUnderTheBasepathAndLoadsIt)
{
    // Three nodes instead of the fixture's two, so the new recording can't be mistaken for the old
    // one: 88 + 3 * 20 = 148 bytes.
    std::string path = Write(Recording(VYR_V3_UNFIXED, 3));
    mHost.mFileDialogAnswer = path.c_str();

    Dispatch("LOAD...");

    EXPECT_EQ(mHost.ConsoleText(), "vyrview: Command \"LOAD...\"\n"
                                   "vyrview: basepath " + mDir.Path() + "\n"
                                   "vyrview: filename " + path + "\n"
                                   "vyrview: length 148\n"
                                   "vyrview: loaded vyr_version 3\n"
                                   "vyrview: looks like an unfixed vyr v3\n"
                                   "vyrview: vyr info\n"
                                   "vyrview: size=148 headersize=88 nodesize=20 v3hack=no\n"
                                   "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=0 pmove_msec=8 "
                                   "gravity2=800 nodecount=3 \n");
    ExpectOneDialog(FakeText_t(mDir.Path()));
    EXPECT_EQ(g_vyr.size, 148u);
    EXPECT_EQ(VerticesDrawn(), 3u);
}

TEST_F(PluginCommands, CancelledDialogKeepsTheLoadedRecording)
{
    // A null answer stands for a cancelled dialog. The plugin still tries to open it, hence the
    // "fopen failed" line, and the earlier recording must survive that.
    mHost.mFileDialogAnswer = nullptr;

    Dispatch("LOAD...");

    std::vector<std::string> console = {
        "vyrview: Command \"LOAD...\"\n",
        "vyrview: basepath " + mDir.Path() + "\n",
        "vyrview: filename (null)\n",
        "vyrview: fopen failed\n",
    };
    EXPECT_EQ(mHost.mConsole, console);
    ExpectOneDialog(FakeText_t(mDir.Path()));
    ExpectKept(g_vyr, mBefore);
    EXPECT_EQ(VerticesDrawn(), 2u);
}

TEST_F(PluginCommands, MissingBasepathIsLoggedAndPassedOnAsNull)
{
    mHost.mProjectKeys.clear();

    Dispatch("LOAD...");

    // Only the basepath line and the dialog's null path matter here, so later output is left
    // unchecked.
    ASSERT_GE(mHost.mConsole.size(), 2u);
    EXPECT_EQ(mHost.mConsole[1], "vyrview: basepath (null)\n");
    ExpectOneDialog(std::nullopt);
}

TEST_F(PluginCommands, UnloadAndConfigureWithNoRecording)
{
    Dispatch("UNLOAD...");
    // The second unload runs with nothing loaded and must leave the recording just as empty.
    Dispatch("UNLOAD...");
    ExpectEmpty(g_vyr);
    mHost.ClearCalls();

    Dispatch("Configure...");

    EXPECT_EQ(mHost.ConsoleText(), "vyrview: Command \"Configure...\"\n" + EMPTY_DUMP);
    ExpectEmpty(g_vyr);
    EXPECT_EQ(VerticesDrawn(), 0u);
}

} // namespace
