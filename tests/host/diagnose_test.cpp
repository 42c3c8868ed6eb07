// Failures explained: each mistake a plugin writer makes gets, after the
// module system's own lines, one vekhost line that says what to fix; the
// module system's log shows its failures by default, everything with -v and
// nothing with -q; a crash in a plugin is named; file dialogs can be
// answered from the command line.

#include <signal.h>

#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "igl.h"
#include "vekhost_run.h"

namespace
{

// The macro becomes a std::string first because two string literals cannot be added with +. The
// result has no closing slash; cases whose expected text shows the folder as vekhost prints it add
// "/" themselves.
std::string FixtureFolder(const std::string& name)
{
    return std::string(FIXTURE_MODULE_DIR) + "/" + name;
}

// Relies on the fixture layout in which folder and module share a name: "good" gives
// FIXTURE_MODULE_DIR/good/good.so. A module in a folder of another name, such as hostile/plain.so,
// has to be spelled out by its test.
std::string FixtureFile(const std::string& name)
{
    return FixtureFolder(name) + "/" + name + ".so";
}

// vekhost's own lines of a standard error.
std::vector<std::string> VekhostLines(const std::string& err)
{
    std::vector<std::string> lines;
    // The prefix is nine characters long, counting the blank after the colon. A shorter line
    // simply compares unequal, and the lines kept stay in their order, so a test can check the
    // sequence as well as the text.
    for (const std::string& line : Lines(err))
        if (line.compare(0, 9, "vekhost: ") == 0)
            lines.push_back(line);
    return lines;
}

// The last line of a run that found no plugin, naming the folders searched
// and the module files tried.
std::string NoPlugin(const std::string& folders, const std::string& files = "")
{
    // Either list may be left out, and "; " joins them only when both are there. NoPlugin("",
    // "a.so") ends in "resolved; module files tried: a.so", with no mention of search paths. The
    // line has no newline, so it fits a list of lines as it is, and a whole standard error once
    // "\n" is added.
    std::string tried = folders.empty() ? "" : "search paths tried: " + folders;
    if (!files.empty())
        tried += (tried.empty() ? "" : "; ") + std::string("module files tried: ") + files;
    return "vekhost: no plugin could be loaded or resolved; " + tried;
}

// One row of FAILURE_CASES, run once with -q and once with -v. An empty explanation means that
// vekhost is expected to print its closing no-plugin line and nothing else of its own.
struct CFailureCase
{
    // Becomes the last part of the googletest name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // The fixture module, in its folder of that name.
    const char* fixture;
    // Given as its folder or as its file.
    bool asFile;
    // Placed between the -m option and the closing "info", so options such as -p belong here.
    std::vector<std::string> extraArgs;
    // The explanation; the text "MODULE" stands for the module's path.
    std::string explanation;
};

// googletest finds this overload through the argument's namespace, so it must stay in the same
// namespace as the struct. Without it a failing case would be listed as raw bytes.
void PrintTo(const CFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Shared by the failure table and the log level table, so a change of wording is made once. It
// lacks the "vekhost: " prefix, which each user puts in front.
const std::string HIDDEN_EXPLAINED =
    "module 'MODULE' does not export Vonex_EnumerateInterfaces: define it as VONEX_EXPORT CVonexClient* "
    "Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer) and build the module with "
    "vonex_add_module, whose export list keeps the module system's names";

// The match is case-sensitive, so the lower-case word "module" in front of the quoted name stays
// as it is. Each occurrence of the upper-case word is replaced.
std::string ForModule(const std::string& explanation, const std::string& module)
{
    return std::regex_replace(explanation, std::regex("MODULE"), module);
}

// Taken from the header so that the expected text follows the table when it grows. It must be
// defined above FAILURE_CASES: both are filled at start-up in the order they are written, and the
// table copies this string.
const std::string QGL_SIZE = std::to_string(sizeof(_VEKQglTable));

// The three "plugn" rows differ only in how the module is asked for. Named with -p or given as a
// file, its unloading is explained; found by a folder scan alone, it is not, since an unused
// module there is normal.
const CFailureCase FAILURE_CASES[] = {
    {"RequirementNobodyProvidesWithTheNameMeant", "brontl", false, {},
     "module 'MODULE' requires 'brontl' '', which nothing here provides; did you mean 'brontel'?"},
    {"RequirementNobodyProvidesWithWhatIsProvided", "telemetry", false, {},
     "module 'MODULE' requires 'telemetry' '', which nothing here provides (provided: 'brontel' '*', 'qgl' '*', "
     "'plugin' 'telemetry')"},
    {"SizeMismatchSaysWhoseSizeIsWhose", "bigqgl", false, {},
     "module 'MODULE' requires 'qgl' of " + std::to_string(sizeof(_VEKQglTable) + 16) +
         " bytes; this host's 'qgl' table is " + QGL_SIZE + " bytes: rebuild against the installed headers"},
    {"RefusalNamesModuleAndAPI", "refuses", false, {},
     "module 'MODULE' refused 'plugin' 'refuses': its RequestAPI returned false; it must fill the requirer's table "
     "for every API it provides"},
    {"NullTableEntriesByName", "nodispatch", false, {},
     "plugin 'nodispatch' left m_pfnVEKPlug_Dispatch null: its RequestAPI for 'plugin' must set all four entries"},
    {"MissingEntryFunctionSaysHowToExportIt", "hidden", false, {}, HIDDEN_EXPLAINED},
    {"UndefinedSymbolDemangled", "undefined", false, {},
     "module 'MODULE' uses 'DiagnoseHelper(int)' (_Z14DiagnoseHelperi), which neither it nor the host defines: define "
     "it or link what defines it (vonex_add_module links with --no-undefined, so the build reports it)"},
    {"UnusedModuleNamedWithPlugin", "plugn", false, {"-p", "plugn"},
     "module 'MODULE' provides 'plugn' 'plugn', which nothing requires, so it was unloaded as unused; did you mean "
     "'plugin'?"},
    {"UnusedModuleGivenAsAFile", "plugn", true, {},
     "module 'MODULE' provides 'plugn' 'plugn', which nothing requires, so it was unloaded as unused; did you mean "
     "'plugin'?"},
    {"UnusedModuleNotNamedIsNormal", "plugn", false, {}, ""},
};

class FailureExplanationTest : public testing::TestWithParam<CFailureCase>
{
};

// The module system's own lines change with the level, but vekhost's must be the same under -q and
// -v, so one expected list serves both runs.
TEST_P(FailureExplanationTest, FollowsTheModuleSystemsLinesEvenWhenQuiet)
{
    const CFailureCase& c = GetParam();
    std::string module = FixtureFile(c.fixture);
    // The folder is passed with its closing slash because the same string is reused below as the
    // folder vekhost reports in its last line.
    std::string given = c.asFile ? module : FixtureFolder(c.fixture) + "/";
    std::vector<std::string> expected;
    if (!c.explanation.empty())
        expected.push_back("vekhost: " + ForModule(c.explanation, module));
    // A module given as a file is reported under "module files tried", one given by its folder
    // under "search paths tried".
    expected.push_back(c.asFile ? NoPlugin("", given) : NoPlugin(given));
    for (const char* level : {"-q", "-v"})
    {
        std::vector<std::string> args = {level, "-m", given};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        args.push_back("info");
        CProcessResult result = RunVekhost(args);
        EXPECT_EQ(1, result.status) << level;
        std::vector<std::string> lines = VekhostLines(result.err);
        // A plugin with null table entries gets an extra vekhost line before the explanation. It
        // is dropped here so that the "nodispatch" row can list its explanation alone; only the
        // first line is looked at, so the same text further down would fail the comparison.
        if (!lines.empty() && lines[0].find("left entries of its table empty") != std::string::npos)
            lines.erase(lines.begin());
        EXPECT_EQ(expected, lines) << level;
        // "info" must not have run, as there is no plugin to report on.
        EXPECT_EQ("", result.out) << level;
    }
}

// Without the lambda googletest would number the cases; with it they can be picked by name in a
// filter.
INSTANTIATE_TEST_SUITE_P(Diagnose, FailureExplanationTest, testing::ValuesIn(FAILURE_CASES),
                         [](const testing::TestParamInfo<CFailureCase>& info) { return info.param.name; });

// Stack-dump addresses differ from run to run.
std::string WithoutAddresses(const std::string& text)
{
    // Turns "VNX_REQUIRE 0x55d01c 'brontl'" into "VNX_REQUIRE ADDR 'brontl'", so logs of two runs
    // can be compared as text.
    return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "ADDR");
}

struct CLevelCase
{
    const char* name;
    // Null means that no level option is passed, which tests the default.
    const char* level;
    const char* fixture;
    // The complete standard error after WithoutAddresses, not just vekhost's lines, so one
    // unexpected log line fails the case.
    std::string err;
};

void PrintTo(const CLevelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Two full lines, the explanation and the no-plugin line, each with its newline. The quiet case
// expects exactly these; the default case expects the module system's lines in front of them.
const std::string BROKEN_EXPLAINED = "vekhost: module '" + FixtureFile("brontl") +
                                     "' requires 'brontl' '', which nothing here provides; did you mean 'brontel'?\n" +
                                     NoPlugin(FixtureFolder("brontl") + "/") + "\n";

// For the broken fixtures the default shows the module system's failures first and vekhost's
// explanation after them. The "hidden" row has a message that runs over two lines: its indented
// "dlerror" line must be let through together with the line it continues.
const CLevelCase LEVEL_CASES[] = {
    {"GoodByDefaultIsSilent", nullptr, "good", ""},
    {"GoodQuietIsSilent", "-q", "good", ""},
    {"BrokenByDefaultShowsTheFailures", nullptr, "brontl",
     "ERROR: CVonexServer::Resolve, failed to resolve\n"
     "interface VNX_REQUIRE ADDR 'brontl' ''\n"
     "interface VNX_REQUIRE_ANY ADDR 'plugin' 'brontl'\n" +
         BROKEN_EXPLAINED},
    {"BrokenQuietShowsOnlyVekhostsLines", "-q", "brontl", BROKEN_EXPLAINED},
    {"LoadFailureByDefaultKeepsItsContinuation", nullptr, "hidden",
     "dlsym 'Vonex_EnumerateInterfaces' failed on shared object '" + FixtureFile("hidden") + "'\n  dlerror: '" +
         FixtureFile("hidden") + ": undefined symbol: Vonex_EnumerateInterfaces'\nvekhost: " +
         ForModule(HIDDEN_EXPLAINED, FixtureFile("hidden")) + "\n" + NoPlugin(FixtureFolder("hidden") + "/") + "\n"},
};

class LogLevelTest : public testing::TestWithParam<CLevelCase>
{
};

TEST_P(LogLevelTest, ShowsWhatTheLevelLetsThrough)
{
    const CLevelCase& c = GetParam();
    std::vector<std::string> args;
    // The null check is needed because building a std::string from a null pointer is undefined.
    if (c.level)
        args.push_back(c.level);
    // The folder goes in without a closing slash, while the expected text has one, so this also
    // covers vekhost adding it.
    args.insert(args.end(), {"-m", FixtureFolder(c.fixture), "command", "Print"});
    EXPECT_EQ(c.err, WithoutAddresses(RunVekhost(args).err));
}

INSTANTIATE_TEST_SUITE_P(Diagnose, LogLevelTest, testing::ValuesIn(LEVEL_CASES),
                         [](const testing::TestParamInfo<CLevelCase>& info) { return info.param.name; });

TEST(LogLevel, VerboseShowsEveryLineOfAGoodRun)
{
    CProcessResult result = RunVekhost({"-v", "-m", FixtureFolder("good"), "command", "Print"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("diagnose: print\n", result.out);
    // The log is pinned at its first line, one line in between and its last line, which shows that
    // verbose output runs from the module scan through to shutdown without fixing every line in
    // the middle.
    EXPECT_THAT(result.err, testing::StartsWith("Vonex Scanning modules path: " + FixtureFolder("good") + "/\n"));
    EXPECT_THAT(result.err, testing::HasSubstr("WARNING: ShutdownClient attempted on an active module 'good fixture "
                                               "plugin'\n"));
    EXPECT_THAT(result.err, testing::EndsWith("TODO: free API managers\n"));
}

TEST(LogLevel, VerboseKeepsEveryLineOfTheDefaultInOrder)
{
    std::vector<std::string> args = {"-m", FixtureFolder("brontl"), "info"};
    // Addresses are removed from both runs, since they would differ between the two processes and
    // spoil the line by line match.
    std::vector<std::string> shown = Lines(WithoutAddresses(RunVekhost(args).err));
    args.insert(args.begin(), "-v");
    std::vector<std::string> all = Lines(WithoutAddresses(RunVekhost(args).err));
    // "next" is the index of the first default line not yet met. With {A, B} by default and {x, A,
    // y, B} from -v it ends at 2 and passes; with {B, A} from -v only A is matched, it ends at 1
    // and the test fails.
    size_t next = 0;
    for (const std::string& line : all)
        if (next < shown.size() && line == shown[next])
            next++;
    EXPECT_EQ(shown.size(), next) << "the default's lines, in order, are among -v's";
    // Two equal outputs would pass the check above, so this pair names a line that -v shows and
    // the default holds back.
    EXPECT_THAT(all, testing::Contains("Unloading an unused module: 'brontl fixture plugin'"));
    EXPECT_THAT(shown, testing::Not(testing::Contains("Unloading an unused module: 'brontl fixture plugin'")));
}

struct CCrashCase
{
    const char* name;
    const char* fixture;
    // Everything after the -m option. A row needs at least one entry because the test reads
    // actions[0], and an option such as --keep-loaded must come first to be recognised there.
    std::vector<std::string> actions;
    std::string out;
    // Only the crash line; the test appends the debugger line, which depends on the full command
    // line.
    std::string err;
};

void PrintTo(const CCrashCase& c, std::ostream* os)
{
    *os << c.name;
}

const CCrashCase CRASH_CASES[] = {
    {"InACommand", "good", {"command", "Print", "command", "Crash"}, "diagnose: print\ndiagnose: about to crash\n",
     "vekhost: plugin 'good' crashed with SIGSEGV in command 'Crash'\n"},
    {"InInit", "initcrash", {"info"}, "", "vekhost: plugin 'initcrash' crashed with SIGSEGV in VEKPlug_Init\n"},
    {"WithItsOwnKeepLoaded", "good", {"--keep-loaded", "command", "Crash"}, "diagnose: about to crash\n",
     "vekhost: plugin 'good' crashed with SIGSEGV in command 'Crash'\n"},
};

// The children die by design, so valgrind's run leaves these out ("Death").
class PluginCrashDeathTest : public testing::TestWithParam<CCrashCase>
{
};

// Compares both streams in full: what the plugin printed before the crash must come through, and
// standard error must hold the crash line and the debugger line and nothing more.
TEST_P(PluginCrashDeathTest, IsNamedInOneLineAndEndsWithTheSignalKeepingTheConsole)
{
    const CCrashCase& c = GetParam();
    std::vector<std::string> args = {"-q", "-m", FixtureFile(c.fixture)};
    args.insert(args.end(), c.actions.begin(), c.actions.end());
    CProcessResult result = RunVekhost(args);
    // 128 plus the signal number is how a shell reports a process ended by a signal: 139 for
    // SIGSEGV, which is 11 on Linux.
    EXPECT_EQ(128 + SIGSEGV, result.status);
    // Output to a pipe is held in a buffer that a process killed by a signal does not write out,
    // so text missing here means it was not flushed before the end.
    EXPECT_EQ(c.out, result.out) << "standard output is a pipe";
    // The crash line is followed by the command that shows it in a
    // debugger, with the modules kept mapped.
    std::string debugger = "gdb --args " + std::string(VEKHOST_PATH);
    // The suggested command repeats the arguments with --keep-loaded put in front of -q: "-q -m
    // good.so" becomes "--keep-loaded -q -m good.so". The row that already passes the option
    // itself must not get it twice.
    for (const std::string& arg : args)
        debugger += (arg == "-q" && c.actions[0] != "--keep-loaded" ? " --keep-loaded " : " ") + arg;
    EXPECT_EQ(c.err + "vekhost: to see where, run it under a debugger: " + debugger + "\n", result.err);
}

INSTANTIATE_TEST_SUITE_P(Diagnose, PluginCrashDeathTest, testing::ValuesIn(CRASH_CASES),
                         [](const testing::TestParamInfo<CCrashCase>& info) { return info.param.name; });

// In both the actions and the expected output, "{dir}" is replaced by the test's temporary folder,
// whose path is known only at run time.
struct CAnswerCase
{
    const char* name;
    std::vector<std::string> actions;
    std::string out;
};

void PrintTo(const CAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

// An answer serves one dialog and waits through commands that open none. The cancel row gives two
// answers before a single dialog and gets nothing, so a later answer replaces the one still
// waiting rather than queueing behind it.
const CAnswerCase ANSWER_CASES[] = {
    {"AnswersTheNextDialog", {"answer", "{dir}/run.dat", "command", "Open..."}, "diagnose: dialog gave {dir}/run.dat\n"},
    {"OnlyTheNextOne",
     {"answer", "run.dat", "command", "Open...", "command", "Open..."},
     "diagnose: dialog gave run.dat\ndiagnose: dialog gave nothing\n"},
    {"SurvivesCommandsWithoutADialog",
     {"answer", "run.dat", "command", "Print", "command", "Open..."},
     "diagnose: print\ndiagnose: dialog gave run.dat\n"},
    {"CancelCancels", {"answer", "run.dat", "answer", "cancel", "command", "Open..."}, "diagnose: dialog gave nothing\n"},
    {"WithoutAnswerTheDialogIsCancelled", {"command", "Open..."}, "diagnose: dialog gave nothing\n"},
};

class AnswerTest : public testing::TestWithParam<CAnswerCase>
{
};

TEST_P(AnswerTest, GivesTheFileDialogItsFile)
{
    // The answered file exists: one that cannot be opened is a failure.
    CTempDir dir;
    dir.Write("run.dat", "");
    // Takes its text by value and replaces until no "{dir}" is left; 5 is the length of that mark.
    // Text without it comes back unchanged.
    auto withDir = [&](std::string text) {
        for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir.Path());
        return text;
    };
    std::vector<std::string> args = {"-m", FixtureFolder("good")};
    for (const std::string& action : GetParam().actions)
        args.push_back(withDir(action));
    // The temporary folder is also the current folder of the run, so that the rows with a bare
    // "run.dat" find the file too.
    CProcessResult result = RunVekhost(args, "", dir.Path());
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(withDir(GetParam().out), result.out);
    EXPECT_EQ("", result.err);
}

INSTANTIATE_TEST_SUITE_P(Diagnose, AnswerTest, testing::ValuesIn(ANSWER_CASES),
                         [](const testing::TestParamInfo<CAnswerCase>& info) { return info.param.name; });

TEST(Answer, WithoutItsFileIsAUsageError)
{
    // "answer" comes last, so there is no argument left for it to take. Status 2 marks a mistake
    // in the command line, as opposed to 1 for a run that failed.
    CProcessResult result = RunVekhost({"-m", FixtureFolder("good"), "answer"});
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("vekhost: action 'answer' needs a file, or 'cancel'\n"
              "usage: vekhost [options] [action]...   (vekhost --help for more)\n",
              result.err);
}

TEST(Load, IsRefusedWhenThePluginDoesNotListLoad)
{
    // The refusal comes while the actions run, not while they are parsed: "Print" has already done
    // its work when "load" is reached. That is why the status is 1 and no usage line follows.
    CProcessResult result = RunVekhost({"-m", FixtureFolder("good"), "command", "Print", "load", "run.dat", "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("diagnose: print\n", result.out) << "the actions after the refusal do not run";
    EXPECT_EQ("vekhost: plugin 'good' has no \"LOAD...\" command (try 'commands')\n", result.err);
}

TEST(ModuleFile, LoadsThatModuleAndNoOtherOfItsFolder)
{
    CTempDir dir;
    // An assertion rather than an expectation, since the rest proves nothing if a copy failed.
    // "brontl" is chosen because loading it would log a failure at the default level, which the
    // empty standard error then rules out.
    for (const char* name : {"good", "brontl"})
        ASSERT_EQ(0, RunProcess({"/bin/cp", FixtureFile(name), dir.Path()}).status);
    CProcessResult result = RunVekhost({"-m", dir.Path() + "/good.so", "command", "Print"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("diagnose: print\n", result.out);
    EXPECT_EQ("", result.err) << "brontl.so beside it is not loaded";
}

TEST(ModuleFile, ByABareNameIsTheOneInTheCurrentFolder)
{
    // The loader looks up a name without a slash in the library search path, not in the current
    // folder, so a bare name needs its own handling to be found here.
    CProcessResult result = RunVekhost({"-m", "good.so", "commands"}, "", FixtureFolder("good"));
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("Print\nOpen...\nCrash\n", result.out);
}

TEST(ModuleFile, BeforeAFolderComesFirst)
{
    // The file is named after the folder on purpose: its plugin must still be the one chosen. Had
    // vyrview been chosen, the output would start with "vyrview:".
    CProcessResult result = RunVekhost({"-m", VYRVIEW_MODULE_DIR, "-m", FixtureFile("good"), "command", "Print"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("diagnose: print\n", result.out);
}

TEST(ModuleFile, ThatIsMissingBesideAFolderIsNamedApart)
{
    CTempDir empty;
    CProcessResult result = RunVekhost({"-q", "-m", "/nonexistent/good.so", "-m", empty.Path(), "info"});
    EXPECT_EQ(1, result.status);
    // Folders are listed before files whatever their order on the command line. The empty folder
    // exists, so it carries no remark, while the missing file does.
    EXPECT_EQ(NoPlugin(empty.Path() + "/", "/nonexistent/good.so (no such file)") + "\n", result.err);
}

TEST(ModuleFile, ThatIsMissingIsNamed)
{
    CProcessResult result = RunVekhost({"-q", "-m", "/nonexistent/good.so", "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(NoPlugin("", "/nonexistent/good.so (no such file)") + "\n", result.err);
}

// Two plugins, "plain" (Print;Crash;Interrupt;Throw;Close;Exit;Hang) chosen
// first, and vyrview: a command only the other one lists gets a warning
// naming it, one that neither lists a warning listing the chosen one's.
struct CListedElsewhereCase
{
    const char* name;
    // May begin with options such as -p, as the test puts these right after its own -m options.
    std::vector<std::string> actions;
    std::string err;
};

void PrintTo(const CListedElsewhereCase& c, std::ostream* os)
{
    *os << c.name;
}

// A warning depends on the chosen plugin alone: "About..." is reported while "plain" is chosen and
// accepted without a word once -p chooses vyrview.
const CListedElsewhereCase LISTED_ELSEWHERE_CASES[] = {
    {"ByTheOtherPlugin",
     {"command", "About..."},
     "vekhost: warning: plugin 'plain' does not list the command 'About...'; plugin 'vyrview' does (choose with -p)\n"},
    {"ByTheChosenPlugin", {"command", "Print"}, ""},
    {"ByNone",
     {"command", "Nothing"},
     "vekhost: warning: plugin 'plain' does not list the command 'Nothing'; it lists 'Print', 'Crash', 'Interrupt', "
     "'Throw', 'Close', 'Exit', 'Hang'\n"},
    {"ByTheOtherPluginChosenWithP", {"-p", "vyrview", "command", "About..."}, ""},
};

class ListedElsewhereTest : public testing::TestWithParam<CListedElsewhereCase>
{
};

TEST_P(ListedElsewhereTest, WarnsWhenTheChosenPluginDoesNotListTheCommand)
{
    // The file is given beside the folder so that "plain" becomes the chosen plugin when a row has
    // no -p.
    std::vector<std::string> args = {"-q", "-m", std::string(FIXTURE_MODULE_DIR) + "/hostile/plain.so", "-m",
                                     VYRVIEW_MODULE_DIR};
    args.insert(args.end(), GetParam().actions.begin(), GetParam().actions.end());
    CProcessResult result = RunVekhost(args);
    // An unlisted command is only warned about, so the run still succeeds.
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(GetParam().err, result.err);
}

INSTANTIATE_TEST_SUITE_P(Diagnose, ListedElsewhereTest, testing::ValuesIn(LISTED_ELSEWHERE_CASES),
                         [](const testing::TestParamInfo<CListedElsewhereCase>& info) { return info.param.name; });

// With one plugin, a command it does not list (a typo, most often) gets
// the plugin's own list, and still goes to the plugin.
TEST(UnlistedCommand, WithASinglePluginIsWarnedListingItsCommands)
{
    CProcessResult result =
        RunVekhost({"-q", "-m", std::string(FIXTURE_MODULE_DIR) + "/hostile/plain.so", "command", "Nope..."});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(
        "vekhost: warning: plugin 'plain' does not list the command 'Nope...'; it lists 'Print', 'Crash', "
        "'Interrupt', 'Throw', 'Close', 'Exit', 'Hang'\n",
        result.err);
}

TEST(Version, NamesVekhostAndTheModuleInterface)
{
    CProcessResult result = RunVekhost({"--version"});
    EXPECT_EQ(0, result.status);
    // The expression must match the whole output. The release number may be any three numbers, but
    // the interface version is fixed, so raising it means changing this line.
    EXPECT_THAT(result.out, testing::MatchesRegex("vekhost [0-9]+\\.[0-9]+\\.[0-9]+\nmodule interface version 3\n"));
}

} // namespace
