// Bad input: each case gets its exit status and one clear line on standard
// error, never a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vekhost_run.h"
#include "vekplugin.h"

namespace
{

// Measured from the header, so the size expected in the mismatch message follows the table when it
// changes.
const int BRONTEL_TABLE_SIZE = sizeof(_VEKFuncTable_1);

// Ends with its newline because the tests compare the complete standard error, not single lines.
const std::string USAGE = "usage: vekhost [options] [action]...   (vekhost --help for more)\n";

// One wrong command line. The message leaves out the "vekhost: " prefix and the usage line, which
// the test adds for each row.
struct CUsageCase
{
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const CUsageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Repeats the rejected text exactly as typed, including a leading blank, so that the user can see
// what was read.
std::string BadCamera(const std::string& text)
{
    return "bad camera '" + text + "' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)";
}

// Several rows sit just outside a rule. 16385 is one above the largest side, and "0x480" is a
// width of 0. "0x40x64" would pass as 64 by 64 if hexadecimal were accepted. 3e38 still fits a
// float, so being finite is not enough for a camera. Short options are reported by their long
// names: "-m" as '--modules', "-o" as '--render'.
const CUsageCase USAGE_CASES[] = {
    {"UnknownOption", {"--frobnicate"}, "unknown option '--frobnicate'"},
    {"UnknownShortOption", {"-z"}, "unknown option '-z'"},
    {"UnknownAction", {"info", "explode"}, "unknown action 'explode'"},
    {"CommandWithoutText", {"command"}, "action 'command' needs the command's text"},
    {"OptionWithoutValue", {"--size"}, "option '--size' needs a value"},
    {"ShortOptionWithoutValue", {"-m"}, "option '--modules' needs a value"},
    {"FlagWithValue", {"--gl-trace=yes"}, "option '--gl-trace' takes no value"},
    {"SizeWithoutHeight", {"--size", "640"}, "bad size '640' (expected WxH, each 1 to 16384, e.g. 1024x768)"},
    {"SizeOfZero", {"--size=0x480"}, "bad size '0x480' (expected WxH, each 1 to 16384, e.g. 1024x768)"},
    {"SizeTooLarge", {"--size", "16385x2"}, "bad size '16385x2' (expected WxH, each 1 to 16384, e.g. 1024x768)"},
    {"SizeNotANumber", {"--size", "ax2"}, "bad size 'ax2' (expected WxH, each 1 to 16384, e.g. 1024x768)"},
    {"NegativeSize", {"--size", "-4x2"}, "bad size '-4x2' (expected WxH, each 1 to 16384, e.g. 1024x768)"},
    {"CameraTooShort",
     {"--camera", "1,2,3,4"},
     "bad camera '1,2,3,4' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)"},
    {"CameraTooLong",
     {"--camera", "1,2,3,4,5,6"},
     "bad camera '1,2,3,4,5,6' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)"},
    {"CameraNotANumber",
     {"--camera", "1,2,x,4,5"},
     "bad camera '1,2,x,4,5' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)"},
    {"CameraNotFinite",
     {"--camera", "1,2,inf,4,5"},
     "bad camera '1,2,inf,4,5' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)"},
    {"KeyWithoutValue", {"--key", "basepath"}, "bad key 'basepath' (expected NAME=VALUE, e.g. basepath=/maps/)"},
    {"KeyWithoutName", {"--key", "=x"}, "bad key '=x' (expected NAME=VALUE, e.g. basepath=/maps/)"},
    {"EmptyModuleFolder", {"-m", "", "info"}, "option '--modules' needs a value, not an empty text"},
    {"EmptyPicture", {"-o", "", "info"}, "option '--render' needs a value, not an empty text"},
    {"EmptyPlugin", {"-p", "", "info"}, "option '--plugin' needs a value, not an empty text"},
    {"EmptyConfiguration", {"--config=", "info"}, "option '--config' needs a value, not an empty text"},
    {"CameraWithALeadingBlank", {"--camera", " 1,2,3,4,5"}, BadCamera(" 1,2,3,4,5")},
    {"CameraInHex", {"--camera", "0x10,2,3,4,5"}, BadCamera("0x10,2,3,4,5")},
    {"CameraFarAway", {"--camera", "3e38,0,0,0,0"}, BadCamera("3e38,0,0,0,0")},
    {"CameraAngleBeyondATurn", {"--camera", "0,0,0,720,0"}, BadCamera("0,0,0,720,0")},
    {"CameraNaN", {"--camera", "nan,0,0,0,0"}, BadCamera("nan,0,0,0,0")},
    {"SizeInHex", {"--size", "0x40x64"}, "bad size '0x40x64' (expected WxH, each 1 to 16384, e.g. 1024x768)"},
    {"NoActionWithoutATerminal",
     {},
     "no action given, and standard input is not a terminal: name actions (vekhost --help lists them), or run "
     "vekhost from a terminal for its menu"},
};

class UsageErrorTest : public testing::TestWithParam<CUsageCase>
{
};

// In the "UnknownAction" row a valid "info" stands before the wrong word, and standard output must
// still be empty: the whole command line is checked before the first action runs.
TEST_P(UsageErrorTest, ExitsWithStatus2TheReasonAndTheUsageLine)
{
    // A good module folder comes first, so the row's own arguments are the only thing that can be
    // wrong.
    std::vector<std::string> args = {"-q", "-m", VYRVIEW_MODULE_DIR};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    CProcessResult result = RunVekhost(args);
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("vekhost: " + GetParam().message + "\n" + USAGE, result.err);
    EXPECT_EQ("", result.out);
}

INSTANTIATE_TEST_SUITE_P(Errors, UsageErrorTest, testing::ValuesIn(USAGE_CASES),
                         [](const testing::TestParamInfo<CUsageCase>& info) { return info.param.name; });

// Used where the module system may log lines of its own before vekhost's closing message. Gives an
// empty string when there are no lines, as back() on an empty vector is undefined.
std::string LastLine(const std::string& text)
{
    std::vector<std::string> lines = Lines(text);
    return lines.empty() ? "" : lines.back();
}

TEST(RenderPath, InAFolderThatDoesNotExistIsRefusedBeforeAnythingRuns)
{
    // "info" stands before the option, yet it must print nothing, because the path is checked
    // ahead of the actions. The status is 2, but no usage line follows: the command line is well
    // formed and only the path is wrong.
    CProcessResult result = RunVyrview({"info", "-o", "/nonexistent-folder/view.png"});
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("vekhost: cannot write '/nonexistent-folder/view.png': no such folder\n", result.err);
    EXPECT_EQ("", result.out);
}

TEST(RenderPath, ThatIsAFolderIsRefused)
{
    // The folder has to exist, or the run would stop at the "no such folder" check tested above
    // instead.
    CTempDir dir;
    CProcessResult result = RunVyrview({"-o", dir.Path()});
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("vekhost: cannot write '" + dir.Path() + "': it is a folder\n", result.err);
}

TEST(ModuleFolder, ThatDoesNotExistLoadsNoPlugin)
{
    CProcessResult result = RunVekhost({"-q", "-m", "/nonexistent-modules", "info"});
    EXPECT_EQ(1, result.status);
    // The path is shown with a closing slash though it was given without one, and with the reason
    // why nothing was found there.
    EXPECT_EQ("vekhost: no plugin could be loaded or resolved; search paths tried: /nonexistent-modules/ (no such "
              "folder)\n",
              result.err);
    EXPECT_EQ("", result.out);
}

TEST(ModuleFolder, WithoutPluginsNamesEverySearchPath)
{
    CTempDir empty;
    // One folder exists but is empty, the other is missing, and only the missing one gets a
    // remark. Both already end in a slash, which must not be doubled in the message.
    CProcessResult result = RunVekhost({"-q", "-m", empty.Path() + "/", "-m", "/nonexistent-modules/", "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: no plugin could be loaded or resolved; search paths tried: " + empty.Path() +
                  "/, /nonexistent-modules/ (no such folder)\n",
              result.err);
}

TEST(ModuleFolder, ThatIsMissingBesideAGoodOneIsReportedAsAWarning)
{
    // A missing folder is fatal only when no plugin turns up elsewhere. With vyrview found in the
    // second folder the command runs, the status is 0 and the first folder costs a warning.
    CProcessResult result =
        RunVekhost({"-q", "-m", "/nonexistent-modules", "-m", VYRVIEW_MODULE_DIR, "command", "UNLOAD..."});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("vyrview: Command \"UNLOAD...\"\n", result.out);
    EXPECT_EQ("vekhost: warning: no such module folder: /nonexistent-modules/\n", result.err);
}

TEST(ModuleFolder, WhosePluginCannotBeResolvedLoadsNoPlugin)
{
    std::string mismatch = std::string(FIXTURE_MODULE_DIR) + "/mismatch";
    // -v is needed for the "Unloading an unused module" line checked below, which the default
    // level holds back. With that much log in front, vekhost's message is looked for in the last
    // line only.
    CProcessResult result = RunVekhost({"-v", "-m", mismatch, "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: no plugin could be loaded or resolved; search paths tried: " + mismatch + "/",
              LastLine(result.err));
    EXPECT_THAT(result.err, testing::HasSubstr("ERROR: version mismatch for API 'brontel' '' found in 'vekhost "
                                               "headless editor host " PROJECT_VERSION "'"));
    EXPECT_THAT(result.err, testing::HasSubstr("Unloading an unused module: 'mismatch fixture plugin'\n"));
}

TEST(ModuleFolder, WithAPluginThatCannotBeResolvedBesideAGoodOneWarnsAndGoesOn)
{
    // The same fixture as above, but beside a plugin that works: the failure is explained and
    // followed by a warning, and the run goes on with status 0.
    CProcessResult result = RunVekhost(
        {"-q", "-m", VYRVIEW_MODULE_DIR, "-m", std::string(FIXTURE_MODULE_DIR) + "/mismatch", "command", "UNLOAD..."});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("vyrview: Command \"UNLOAD...\"\n", result.out);
    // The fixture asks for a table of 4 bytes, and the host answers with its real size. The
    // explanation comes from vekhost itself, so -q does not hide it.
    EXPECT_EQ("vekhost: module '" + std::string(FIXTURE_MODULE_DIR) +
                  "/mismatch/mismatch.so' requires 'brontel' of 4 bytes; this host's 'brontel' table is " +
                  std::to_string(BRONTEL_TABLE_SIZE) + " bytes: rebuild against the installed headers\n"
                  "vekhost: warning: not every module requirement could be resolved\n",
              result.err);
}

TEST(ModuleFolder, WhosePluginLeavesItsEntryTableEmptyLoadsNoPlugin)
{
    std::string blank = std::string(FIXTURE_MODULE_DIR) + "/blank";
    CProcessResult result = RunVekhost({"-q", "-m", blank, "info"});
    EXPECT_EQ(1, result.status);
    // Two lines for one plugin: first that it is skipped, then which entries are null. With all
    // four missing the names are joined by commas and a final "and". Having no other plugin, the
    // run then ends with the no-plugin line.
    EXPECT_EQ("vekhost: plugin 'blank' left entries of its table empty; skipped\n"
              "vekhost: plugin 'blank' left m_pfnVEKPlug_Init, m_pfnVEKPlug_GetName, m_pfnVEKPlug_GetCommandList "
              "and m_pfnVEKPlug_Dispatch null: its RequestAPI for 'plugin' must set all four entries\n"
              "vekhost: no plugin could be loaded or resolved; search paths tried: " +
                  blank + "/\n",
              result.err);
}

TEST(ConfigurationFile, ThatIsMalformedStopsTheRun)
{
    CTempDir dir;
    // Neither element is closed, so the file exists and can be read but is not well-formed XML.
    std::string config = dir.Write("vonex.xml", "<vonex><client name='vyrview'>");
    CProcessResult result = RunVyrview({"-c", config, "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: cannot read the module configuration file '" + config +
                  "' (missing, or not well-formed XML)",
              LastLine(result.err));
    EXPECT_EQ("", result.out);
}

TEST(ConfigurationFile, ThatIsMissingStopsTheRun)
{
    CProcessResult result = RunVekhost({"-m", VYRVIEW_MODULE_DIR, "-c", "/nonexistent.xml", "info"});
    EXPECT_EQ(1, result.status);
    // The module system names the file first and vekhost's line follows. That line is the same for
    // a missing and a malformed file, which is why it gives both causes.
    EXPECT_THAT(result.err, testing::HasSubstr("'/nonexistent.xml' invalid/not found\n"));
    EXPECT_EQ("vekhost: cannot read the module configuration file '/nonexistent.xml' (missing, or not well-formed "
              "XML)",
              LastLine(result.err));
}

TEST(ConfigurationFile, ThatIsWellFormedIsUsed)
{
    CTempDir dir;
    // The counterpart of the malformed file: the same elements, now closed. The command reaching
    // vyrview shows that the file did not stop the run.
    std::string config = dir.Write("vonex.xml", "<vonex><client name='vyrview'/></vonex>");
    CProcessResult result = RunVyrview({"-c", config, "command", "x"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("vyrview: Command \"x\"\n", result.out);
}

TEST(PluginName, ThatNoModuleProvidesIsRefused)
{
    // The name can be judged only after the modules are loaded, so this is a failed run with
    // status 1, not a usage error, and the message can list the plugins that were found.
    CProcessResult result = RunVyrview({"-p", "hello", "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: no plugin named 'hello'; plugins found: vyrview\n", result.err);
    EXPECT_EQ("", result.out);
}

TEST(Rendering, WithADriverOSMesaCannotUseFailsCleanly)
{
    // Started through env so that the variable is set for this one child, leaving the environment
    // of the test program and its other tests unchanged. "info" after "draw" is there to show that
    // a failed redraw ends the run.
    CProcessResult result = RunProcess({"/usr/bin/env", "GALLIUM_DRIVER=zink", VEKHOST_PATH, "-q", "-m",
                                        VYRVIEW_MODULE_DIR, "draw", "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: GALLIUM_DRIVER is 'zink', but OSMesa can only use llvmpipe or softpipe\n", result.err);
    EXPECT_EQ("", result.out) << "the actions after the failed redraw do not run";
}

} // namespace
