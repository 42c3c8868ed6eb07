// Each action's output, exactly: the plugin's console lines, the message
// box, the command list, the file types and the GL trace of a redraw.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "cli/options.h"
#include "read_file.h"
#include "vekhost_run.h"

namespace
{

// The info dump when no recording is loaded: sizes are zero and unset fields read (undef). The
// space before the last newline is part of the compared text.
const char* const EMPTY_DUMP =
    "vyrview: vyr info\n"
    "vyrview: size=0 headersize=0 nodesize=0 v3hack=no\n"
    "vyrview: version=(undef) mapname='(undef)' gravity=(undef) pmove_fixed=(undef) pmove_msec=(undef) "
    "gravity2=(undef) nodecount=(undef) \n";

// The expected texts below are worked out from these points. The strip's length is 1.5 + 198.8,
// printed as 200.3, and the largest y, 0.25, is printed as 0.2 by stats but in full by the GL
// trace. Changing a point means changing those texts too.
const std::vector<vyrposition_t> POINTS = {{0, -2, 3}, {1.5f, -2, 3}, {200, 0.25f, -8}};

// Works on its own copy, so POINTS stays as the other recordings need it.
std::vector<vyrposition_t> Raised(std::vector<vyrposition_t> points, float dz)
{
    for (vyrposition_t& point : points)
        point.z += dz;
    return points;
}

// One run of vekhost and all that it must leave behind: both output streams, compared whole, and
// the exit status. A case that leaves out err and status expects a silent standard error and
// success.
struct CActionCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // Added after the quiet and module folder options that the test itself passes.
    std::vector<std::string> args;
    // {dir} stands for the run's folder, {v2}, {v3u} and {v3f} for
    // recordings of POINTS in the three layouts, {v3raised} for POINTS
    // raised by 100 in the fixed version-3 layout.
    std::string expected;
    std::string err = "";
    int status = 0;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const CActionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Puts the three lines that come before the file is opened ahead of rest. The placeholders stay in
// the text until the test body knows the real paths.
std::string LoadLines(const std::string& file, const std::string& rest)
{
    return "vyrview: Command \"LOAD...\"\nvyrview: basepath {dir}/\nvyrview: filename " + file + "\n" + rest;
}

// The size is the header plus 20 bytes a point: 76 + 3 * 20 = 136 here, and in the cases below 88
// + 60 = 148 for the unfixed version 3 and 84 + 60 = 144 for the fixed one. This must stay above
// ACTION_CASES, which copies it while the file's globals are initialized in order.
const std::string LOAD_V2 = LoadLines("{v2}",
                                      "vyrview: length 136\n"
                                      "vyrview: loaded vyr_version 2\n"
                                      "vyrview: vyr info\n"
                                      "vyrview: size=136 headersize=76 nodesize=20 v3hack=no\n"
                                      "vyrview: version=2 mapname='ashfen' gravity=800 pmove_fixed=(undef) "
                                      "pmove_msec=(undef) gravity2=(undef) nodecount=3 \n");

// The vertices are those of POINTS, in the same order and as one strip.
const std::string TRACE_OF_POINTS = "glPushAttrib(0x000fffff)\n"
                                    "glColor4f(1, 0, 0, 1)\n"
                                    "glBegin(GL_LINE_STRIP)\n"
                                    "glVertex3fv(0, -2, 3)\n"
                                    "glVertex3fv(1.5, -2, 3)\n"
                                    "glVertex3fv(200, 0.25, -8)\n"
                                    "glEnd()\n"
                                    "glPopAttrib()\n";

// A cancelled dialog and a missing file give the same kind of console lines, but only the missing
// file adds a vekhost error and status 1. An unlisted command still reaches the plugin and costs
// just a warning, with status 0. In the comparison case the second recording is POINTS raised by
// 100, so its z range moves from -8..3 to 92..103 while its length stays 200.3.
const CActionCase ACTION_CASES[] = {
    {"InfoWithNothingLoaded", {"info"}, std::string("vyrview: Command \"Configure...\"\n") + EMPTY_DUMP},
    {"About",
     {"about"},
     "vyrview: Command \"About...\"\n[About]\nvelotrace viewer\n\nWritten by the vyrview developers\n"},
    {"LoadVersion2", {"load", "{v2}"}, LOAD_V2},
    {"LoadVersion3Unfixed",
     {"load", "{v3u}"},
     LoadLines("{v3u}",
               "vyrview: length 148\n"
               "vyrview: loaded vyr_version 3\n"
               "vyrview: looks like an unfixed vyr v3\n"
               "vyrview: vyr info\n"
               "vyrview: size=148 headersize=88 nodesize=20 v3hack=no\n"
               "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=0 pmove_msec=8 gravity2=800 "
               "nodecount=3 \n")},
    {"LoadVersion3Fixed",
     {"load", "{v3f}"},
     LoadLines("{v3f}",
               "vyrview: length 144\n"
               "vyrview: loaded vyr_version 3\n"
               "vyrview: looks like a fixed vyr v3\n"
               "vyrview: vyr info\n"
               "vyrview: size=144 headersize=84 nodesize=20 v3hack=yes\n"
               "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=0 pmove_msec=8 "
               "gravity2=(undef) nodecount=3 \n")},
    {"LoadCancelled", {"load"}, LoadLines("(null)", "vyrview: fopen failed\n")},
    {"LoadMissingFile",
     {"load", "{dir}/none.dat"},
     LoadLines("{dir}/none.dat", "vyrview: fopen failed\n"),
     "vekhost: '{dir}/none.dat': No such file or directory\n",
     1},
    {"AnswerMissingFile",
     {"answer", "{dir}/gone.dat", "command", "LOAD..."},
     LoadLines("{dir}/gone.dat", "vyrview: fopen failed\n"),
     "vekhost: '{dir}/gone.dat': No such file or directory\n",
     1},
    {"StatsOfTheDrawnStrip",
     {"load", "{v2}", "stats"},
     LOAD_V2 + "vekhost: 3D view: strip 1: 3 vertices, length 200.3, x 0..200, y -2..0.2, z -8..3\n"},
    {"StatsWithNothingLoaded", {"stats"}, "vekhost: 3D view: no line strips drawn\n"},
    {"StatsListsEachLayer",
     {"--compare", "load", "{v2}", "load", "{v3raised}", "stats"},
     LOAD_V2 +
         LoadLines("{v3raised}",
                   "vyrview: length 144\n"
                   "vyrview: loaded vyr_version 3\n"
                   "vyrview: looks like a fixed vyr v3\n"
                   "vyrview: vyr info\n"
                   "vyrview: size=144 headersize=84 nodesize=20 v3hack=yes\n"
                   "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=0 pmove_msec=8 "
                   "gravity2=(undef) nodecount=3 \n") +
         "vekhost: 3D view: layer '{v2}': strip 1: 3 vertices, length 200.3, x 0..200, y -2..0.2, z -8..3\n"
         "vekhost: 3D view: strip 1: 3 vertices, length 200.3, x 0..200, y -2..0.2, z 92..103\n"},
    {"UnloadThenInfo",
     {"load", "{v2}", "unload", "info"},
     LOAD_V2 + "vyrview: Command \"UNLOAD...\"\nvyrview: Command \"Configure...\"\n" + EMPTY_DUMP},
    {"CommandIsDispatchedVerbatim",
     {"command", "load..."},
     "vyrview: Command \"load...\"\n",
     "vekhost: warning: plugin 'vyrview' does not list the command 'load...'; it lists 'About...', 'Configure...', "
     "'UNLOAD...', 'LOAD...'\n"},
    {"CommandSeparator",
     {"command", "-"},
     "vyrview: Command \"-\"\n",
     "vekhost: warning: plugin 'vyrview' does not list the command '-'; it lists 'About...', 'Configure...', "
     "'UNLOAD...', 'LOAD...'\n"},
    {"CommandList", {"commands"}, "About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n"},
    {"KeySetsTheBasePath",
     {"--key", "basepath=/maps/", "load"},
     "vyrview: Command \"LOAD...\"\nvyrview: basepath /maps/\nvyrview: filename (null)\nvyrview: fopen failed\n"},
    {"FileTypes", {"--file-types"}, "vyrview: vyr files (*.vyr_*.dat)\nvyrview: all files (*.*)\n"},
    {"TraceOfARedraw", {"--gl-trace", "load", "{v2}", "draw"}, LOAD_V2 + TRACE_OF_POINTS},
    {"TraceWithNothingLoaded", {"--gl-trace", "draw"}, ""},
    {"DrawWithoutTracePrintsNothing", {"load", "{v2}", "draw"}, LOAD_V2},
    {"PluginChosenByName", {"-p", "vyrview", "info"}, std::string("vyrview: Command \"Configure...\"\n") + EMPTY_DUMP},
};

// Replaces each placeholder wherever it occurs. The search starts again from the front after each
// replacement, so a value must not contain its own placeholder, or the loop would not end.
std::string Substitute(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& value : values)
        for (size_t at; (at = text.find(value.first)) != std::string::npos;)
            text.replace(at, value.first.size(), value.second);
    return text;
}

class ActionTest : public testing::TestWithParam<CActionCase>
{
};

TEST_P(ActionTest, PrintsExactly)
{
    CTempDir dir;
    // All the recordings are written for each case, whether it names them or not, so that one map
    // serves both the arguments and the expected texts.
    std::map<std::string, std::string> values = {
        {"{dir}", dir.Path()},
        {"{v2}", WriteRecording(dir, "a.vyr_2.dat", VYR_V2, POINTS)},
        {"{v3u}", WriteRecording(dir, "b.vyr_3.dat", VYR_V3_UNFIXED, POINTS)},
        {"{v3f}", WriteRecording(dir, "c.vyr_3.dat", VYR_V3_FIXED, POINTS)},
        {"{v3raised}", WriteRecording(dir, "d.vyr_3.dat", VYR_V3_FIXED, Raised(POINTS, 100))},
    };
    // Quiet mode keeps the module system's lines off standard error, which leaves only vekhost's
    // own messages to compare with err.
    std::vector<std::string> args = {"-q", "-m", VYRVIEW_MODULE_DIR};
    for (const std::string& arg : GetParam().args)
        args.push_back(Substitute(arg, values));
    CProcessResult result = RunVekhost(args, "", dir.Path());
    // These checks don't stop the test, so one failing run shows the differences in both streams
    // and in the status.
    EXPECT_EQ(Substitute(GetParam().expected, values), result.out);
    EXPECT_EQ(Substitute(GetParam().err, values), result.err);
    EXPECT_EQ(GetParam().status, result.status);
}

// Names each test after its case, as in Actions/ActionTest.PrintsExactly/LoadVersion2, so that a
// single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Actions, ActionTest, testing::ValuesIn(ACTION_CASES),
                         [](const testing::TestParamInfo<CActionCase>& info) { return info.param.name; });

TEST(ModulesAction, ListsTheClientsAndThePlugins)
{
    CProcessResult result = RunVyrview({"modules"});
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(3u, lines.size()) << result.out;
    // The client's line carries a build date that changes, so it is matched by a pattern. The day
    // may be padded with a space, as in "Jan  5".
    EXPECT_THAT(lines,
                testing::ElementsAre("vekhost headless editor host " PROJECT_VERSION,
                                     testing::MatchesRegex("velotrace viewer plugin built [A-Z][a-z][a-z] [ 0-9]?[0-9] "
                                                           "[0-9][0-9][0-9][0-9] 1\\.4\\.0"),
                                     "plugin 'vyrview': velotrace veiwer plugin"));
    EXPECT_EQ(0, result.status);
}

TEST(LogRouting, ModuleSystemLinesGoToStandardErrorAndTheConsoleToStandardOutput)
{
    // Here the module system is left talking. Its lines are looked for one by one, since standard
    // error holds others too, while standard output must be exactly the plugin's console line.
    CProcessResult result = RunVekhost({"-v", "-m", VYRVIEW_MODULE_DIR, "command", "x"});
    EXPECT_EQ("vyrview: Command \"x\"\n", result.out);
    EXPECT_THAT(result.err, testing::HasSubstr(std::string("Vonex Scanning modules path: ") + VYRVIEW_MODULE_DIR + "/\n"));
    EXPECT_THAT(result.err, testing::HasSubstr("RequestAPI 'plugin' 'vyrview' from 'velotrace viewer plugin built "));
    EXPECT_THAT(result.err, testing::HasSubstr("Vonex server core is shutting down\n"));
    EXPECT_EQ(0, result.status);
}

TEST(LogRouting, QuietDropsTheModuleSystemLines)
{
    // The command is one the plugin lists, so no warning about an unlisted command can reach
    // standard error either, and it must be empty.
    CProcessResult result = RunVyrview({"command", "UNLOAD..."});
    EXPECT_EQ("vyrview: Command \"UNLOAD...\"\n", result.out);
    EXPECT_EQ("", result.err);
}

TEST(ModuleFolder, DefaultsToTheModulesFolderBesideTheProgram)
{
    // No module folder is given, so the plugin's command list can appear only if the default
    // folder was found.
    CProcessResult result = RunVekhost({"-q", "commands"});
    EXPECT_EQ("About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n", result.out);
    EXPECT_EQ(0, result.status);
}

// The help is made from the option and action tables: every row is in it,
// under its own term, with the text the row gives.
TEST(Help, DocumentsEveryOptionAndActionOfTheTables)
{
    CProcessResult result = RunVekhost({"--help"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(HostHelpText(), result.out);
    // The entries are compared as finished text, padding and line breaks included, so this layout
    // has to agree with the one the help is printed in.
    const COptionLayout layout = {24, 0, true};
    for (const CHostOption& row : HostOptionTable())
        for (const COptionHelp& form : row.help)
        {
            // A form without text has no entry in the help to look for.
            if (!form.text)
                continue;
            EXPECT_THAT(result.out,
                        testing::HasSubstr(
                            HelpEntry(OptionTerm(row.shortName, row.longName, form.value, layout), form.text, layout)))
                << row.longName;
        }
    int count;
    const CActionDef* actions = ActionDefs(count);
    for (int i = 0; i < count; i++)
        EXPECT_THAT(result.out,
                    testing::HasSubstr(HelpEntry(std::string("  ") + actions[i].synopsis, actions[i].help, layout)))
            << actions[i].word;
    // The section headings are not rows of either table, so they are checked on their own.
    for (const char* section :
         {"options:\n", "actions, run in order on the chosen plugin:\n", "exit status:\n", "examples:\n"})
        EXPECT_THAT(result.out, testing::HasSubstr(section));
}

// The window's paragraph names every camera preset by the table: the keys'
// range, and each preset's look, flowed within the help's width.
TEST(Help, NamesEveryCameraPresetOfTheTable)
{
    const std::string help = HostHelpText();
    // The leading newline ties the match to the start of a line. If it isn't found, the second
    // search starts at npos and fails as well, so checking end covers both.
    size_t start = help.find("\nvekhost view [options]"), end = help.find("\n\n", start);
    ASSERT_NE(std::string::npos, end);
    std::string paragraph = help.substr(start + 1, end - start), flat;
    size_t line = 0;
    // Counts the characters of each line, so a 77th one fails, and builds flat with spaces for
    // newlines so that a phrase broken across two lines can still be found.
    for (char c : paragraph)
    {
        line = c == '\n' ? 0 : line + 1;
        EXPECT_LE(line, 76u) << paragraph;
        flat += c == '\n' ? ' ' : c;
    }
    // These start at the opposite ends so that the first preset replaces both. Keys '1', '3' and
    // '7' would give the range "1-7".
    char first = '9', last = '0';
    size_t from = flat.find("look at the 3D view through "), to = flat.find(';', from);
    ASSERT_NE(std::string::npos, to) << flat;
    // Only the clause up to the semicolon is searched, so a word elsewhere in the paragraph can't
    // stand in for a preset's look.
    std::string looks = flat.substr(from, to - from);
    for (int i = 0; i < PRESET_COUNT; i++)
    {
        const CCameraPresetDef& preset = CameraPreset((ECameraPreset)i);
        first = std::min(first, preset.key);
        last = std::max(last, preset.key);
        // An orthographic preset is named by its side alone, any other as "the ... camera" with
        // its word.
        EXPECT_THAT(looks, testing::HasSubstr(preset.orthographic ? std::string(preset.side)
                                                                  : std::string("the ") + preset.word + " camera"));
    }
    EXPECT_THAT(flat, testing::HasSubstr(std::string("Shift+") + first + "-" + last + " "));
}

// The help's usage lines, then its options and actions: what the README
// shows of it.
std::string UsageOptionsAndActions(const std::string& help)
{
    // Goes through the help in stages: usage lines are copied up to and including the first blank
    // one, what follows is skipped until "options:", and copying then goes on to the blank line
    // that ends the actions.
    std::string summary;
    bool usage = true, taking = false, inActions = false;
    size_t start = 0;
    while (start < help.size())
    {
        // A last line without a newline is taken to the end of the text, and start is then set to
        // the size, which ends the loop.
        size_t end = help.find('\n', start);
        std::string line = help.substr(start, end - start);
        start = end == std::string::npos ? help.size() : end + 1;
        if (usage)
        {
            summary += line + "\n";
            usage = !line.empty();
            continue;
        }
        // Both flags stay set once their heading is met. The blank line between options and
        // actions is therefore kept, since only one met after "actions," ends the loop.
        taking = taking || line == "options:";
        inActions = inActions || line.compare(0, 8, "actions,") == 0;
        if (inActions && line.empty())
            break;
        if (taking)
            summary += line + "\n";
    }
    return summary;
}

// The README tells how many rounds module.rounds measures: the count the
// check says it ran.
TEST(Readme, GivesTheRoundsTheRoundsCheckMeasures)
{
    // The pattern is anchored and its dot escaped, so that only this one check runs.
    CProcessResult result =
        RunVekhost({"validate", "--include", "^module\\.rounds$", std::string(VYRVIEW_MODULE_DIR) + "/vyrview.so"});
    ASSERT_EQ(0, result.status) << result.out << result.err;
    const std::string rounds = " rounds of load, init, every command and unload";
    size_t end = result.out.find(rounds);
    ASSERT_NE(std::string::npos, end) << result.out;
    // Steps back from the phrase to the word before it: in "ok: 20 rounds" end is 6, the space
    // before is at 3, and start is 4, giving "20".
    size_t start = result.out.rfind(' ', end - 1) + 1;
    std::string count = result.out.substr(start, end - start);
    // The space in front keeps a count of 20 from being found inside 120.
    EXPECT_NE(std::string::npos, ReadFile(README_FILE).find(" " + count + rounds)) << count;
}

TEST(Help, TheReadmeShowsItsUsageOptionsAndActions)
{
    std::string readme = ReadFile(README_FILE);
    // The block must follow the heading directly. The text between its fences is compared exactly,
    // so a changed option or action needs the same change in the README.
    const std::string opening = "## vekhost\n\n```\n";
    size_t start = readme.find(opening);
    ASSERT_NE(std::string::npos, start);
    start += opening.size();
    size_t end = readme.find("```\n", start);
    ASSERT_NE(std::string::npos, end);
    EXPECT_EQ(UsageOptionsAndActions(HostHelpText()), readme.substr(start, end - start));
}

} // namespace
