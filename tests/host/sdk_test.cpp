// The installed tree: vekhost finds the installed plugin by default, and the
// installed SDK builds outside plugins (the example, the template with CMake
// and with a plain compiler command from the pkg-config file alone, a
// project written by vekhost new-plugin) that the installed vekhost loads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>

#include "ptyprocess.h"
#include "vekhost_run.h"

namespace
{

// True for a file, a folder or whatever else the path leads to. stat follows symbolic links, so a
// link whose target is gone counts as absent.
bool Exists(const std::string& path)
{
    // Only the return value matters here. The buffer is there because stat needs somewhere to
    // write.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Makes one word of a path for the /bin/sh command lines below, so that spaces and '$' in it reach
// the tool as they are. The text must hold no single quote, which would end the quoting early.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Installs the build tree into a temporary prefix once per suite, and gives the tests the paths
// inside it. The fixtures derived from this one inherit the set-up, and GoogleTest runs it for
// each suite on its own: each starts from a fresh installation, and the two static members always
// describe the current one.
class SdkTest : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // The folder must come first: Prefix() in the next statement reads sDir.
        sDir = new CTempDir();
        // The result is kept, not checked, so that each test can open with its own assertion on it
        // and show the installer's error text.
        sInstall = RunProcess({CMAKE_PROGRAM, "--install", PROJECT_BUILD_DIR, "--prefix", Prefix()});
    }
    static void TearDownTestSuite()
    {
        // Clearing the pointer leaves nothing dangling until the next suite's set-up assigns a new
        // folder.
        delete sDir;
        sDir = nullptr;
    }
    // Usable only between the suite's set-up and tear-down, since it dereferences sDir. The case
    // tables further down are built before that, which is why they hold placeholders or lambdas
    // that ask for the prefix when the test runs, and never the prefix itself.
    static std::string Prefix() { return sDir->File("prefix"); }
    static std::string InstalledVekhost() { return Prefix() + "/bin/vekhost"; }
    static std::string InstalledTemplate() { return Prefix() + "/share/vonex/templates/plugin"; }

    // Configures and builds a CMake project against the installed SDK, then
    // runs its tests, if it has any; the build folder, or empty after a
    // failure.
    static std::string BuildWithCMake(const std::string& source, const std::string& build, bool hasTests = true)
    {
        // The prefix path is how CMake's package search gets to the installed SDK. CXX_COMPILER
        // must be a string literal, because it is joined to the option by literal concatenation.
        CProcessResult configure = RunProcess({CMAKE_PROGRAM, "-S", source, "-B", build,
                                               "-DCMAKE_PREFIX_PATH=" + Prefix(), "-DCMAKE_CXX_COMPILER=" CXX_COMPILER});
        // EXPECT, not ASSERT: GoogleTest's fatal assertions return without a value and so can't be
        // used in a function that returns a string. The steps after a failure still run, and the
        // result tells the caller whether to go on.
        EXPECT_EQ(0, configure.status) << configure.out << configure.err;
        CProcessResult compile = RunProcess({CMAKE_PROGRAM, "--build", build});
        EXPECT_EQ(0, compile.status) << compile.out << compile.err;
        // Only configuring and compiling decide the result. A failing test run marks the current
        // test as failed below, but the folder is still returned, so the caller can go on to load
        // the module.
        if (!hasTests)
            return configure.status == 0 && compile.status == 0 ? build : "";
        CProcessResult tests = RunProcess({CTEST_PROGRAM, "--test-dir", build, "--output-on-failure"});
        EXPECT_EQ(0, tests.status) << tests.out << tests.err;
        // The exit status alone is not enough: ctest by default also ends with 0 when it finds no
        // tests, and then this summary line is missing.
        EXPECT_THAT(tests.out, testing::HasSubstr("100% tests passed"));
        return configure.status == 0 && compile.status == 0 ? build : "";
    }

protected:
    // A pointer, so that the folder is made in the suite's set-up and goes in its tear-down, not
    // at program start and exit.
    static CTempDir* sDir;
    // Written once per suite and only read by the tests.
    static CProcessResult sInstall;
};

CTempDir* SdkTest::sDir = nullptr;
CProcessResult SdkTest::sInstall;

// Checks the installed layout file by file, with paths relative to the prefix. The list must
// follow the install rules: a file that is moved or renamed there has to change here too.
TEST_F(SdkTest, InstallsTheProgramsThePluginAndTheSdk)
{
    // Stops here if the installation failed, with the installer's own message in place of a long
    // list of absent files.
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    for (const char* file : {"/bin/vekhost",
                             "/bin/vyrgen",
                             "/lib/vekhost/modules/vyrview.so",
                             "/include/vonex/vonex.h",
                             "/include/vonex/vonex_version.h",
                             "/include/vonex/vonex_plugin.h",
                             "/include/vonex/str.h",
                             "/include/vonex/igl.h",
                             "/include/vonex/iplugin.h",
                             "/include/vonex/irefcount.h",
                             "/include/vonex/vekplugin.h",
                             "/include/vonex/vektypes.h",
                             "/lib/pkgconfig/vonex.pc",
                             "/share/doc/vonex/plugin-guide.md",
                             "/share/doc/vonex/module-system.md",
                             "/share/vonex/templates/plugin/CMakeLists.txt",
                             "/share/vonex/templates/plugin/plugin.cpp",
                             "/share/vonex/templates/plugin/sample.mark",
                             "/share/vonex/vonex.supp",
                             "/share/vonex/vonex-lsan.supp",
                             "/share/doc/vonex/examples/hello-plugin/hello.cpp",
                             "/share/doc/vonex/examples/file-plugin/points.cpp",
                             "/share/doc/vonex/examples/views-plugin/views.cpp",
                             "/share/doc/vonex/examples/config-plugin/modules.xml",
                             "/share/doc/vonex/examples/api-modules/greeting.h",
                             "/include/vonex/vonex_client.h"})
        EXPECT_TRUE(Exists(Prefix() + file)) << file;
}

// The API reference, when the build made it (Doxygen was there), describes
// each host-table entry with what vekhost does.
TEST_F(SdkTest, InstallsTheApiReference)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    // The skip comes after the installation check, so a broken installation still fails where
    // there is no reference to look at.
    if (!API_REFERENCE)
        GTEST_SKIP() << "no API reference: the build found no doxygen (scripts/install-deps installs it)";
    std::string html = Prefix() + "/share/doc/vonex/html/";
    EXPECT_TRUE(Exists(html + "index.html"));
    // Pairs of a page and a phrase it must hold; a page may come twice, as the first one does.
    // Doxygen doubles each underscore in file names, so the struct _VEKFuncTable_1 is described in
    // struct__VEKFuncTable__1.html.
    const std::pair<const char*, const char*> entries[] = {
        {"struct__VEKFuncTable__1.html", "66: a message box; vekhost prints"},
        {"struct__VEKFuncTable__1.html", "98: an editor service; not provided: vekhost says so on standard error and "
                                         "returns 0."},
        {"struct__VEKQglTable.html", "87: draws a window in the 3D view;"},
        {"struct__VEKPluginTable.html", "Runs the picked item"},
    };
    for (const auto& entry : entries)
    {
        // If the page is absent, cat prints nothing on standard output and the phrase isn't found,
        // so a missing page fails here too, under its name.
        CProcessResult page = RunProcess({"/bin/cat", html + entry.first});
        EXPECT_THAT(page.out, testing::HasSubstr(entry.second)) << entry.first;
    }
}

// No -m is given, so the module folder must come from vekhost's own default. The output is
// compared whole: an additional command or a changed order in the plugin's menu fails the test.
TEST_F(SdkTest, InstalledVekhostFindsTheInstalledPlugin)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    CProcessResult result = RunProcess({InstalledVekhost(), "-q", "commands"});
    EXPECT_EQ("About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n", result.out);
    EXPECT_EQ(0, result.status) << result.err;
}

// Builds the example outside the project's own build, with nothing but the installed prefix to go
// by, then loads it twice: alone, and next to the installed plugin.
TEST_F(SdkTest, BuildsTheExamplePluginThatVekhostLoads)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    // The last argument leaves ctest out; the runs of vekhost below are the test of this module.
    std::string build = BuildWithCMake(EXAMPLE_SOURCE_DIR, sDir->File("hello-build"), false);
    // After a failed build the returned folder is empty and this asks for "/hello.so", so the test
    // ends here and vekhost is not started on a bad path.
    ASSERT_TRUE(Exists(build + "/hello.so"));

    // The actions run in the order given: the command's greeting must come before the traced GL
    // calls of the draw.
    CProcessResult result =
        RunProcess({InstalledVekhost(), "-q", "-m", build, "--gl-trace", "command", "Hello...", "draw"});
    EXPECT_EQ(0, result.status) << result.err;
    // The trace is matched call by call. The four corners at 64 units from the origin form a
    // square that GL_LINE_LOOP closes by itself, so the first corner is not repeated.
    EXPECT_EQ("hello: hello from a plugin built with the vonex SDK\n"
              "glColor3f(0, 1, 0)\n"
              "glBegin(GL_LINE_LOOP)\n"
              "glVertex3f(-64, -64, 0)\n"
              "glVertex3f(64, -64, 0)\n"
              "glVertex3f(64, 64, 0)\n"
              "glVertex3f(-64, 64, 0)\n"
              "glEnd()\n",
              result.out);

    // With two module folders, -p chooses the plugin. The listing must be the installed plugin's
    // alone, the same text as when it was loaded by default, with no "Hello..." from the example.
    CProcessResult both = RunProcess({InstalledVekhost(), "-q", "-m", build, "-m", Prefix() + "/lib/vekhost/modules",
                                      "-p", "vyrview", "commands"});
    EXPECT_EQ("About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n", both.out);
}

// The examples installed with the SDK, each built from its installed copy
// and run in the installed vekhost. "EXAMPLE" in an argument stands for the
// installed example's folder, "BUILD" for its build folder.
struct CExampleRun
{
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // The folder's name below share/doc/vonex/examples, and also the key under which its build is
    // remembered.
    const char* example;
    // What follows the program's name on the command line; the test puts the installed vekhost in
    // front.
    std::vector<std::string> args;
    int status;
    // The whole of standard output, with the same two placeholders as the arguments.
    std::string out;
    // A line that standard error must hold; empty: standard error is empty.
    std::string errLine;
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the same
// namespace as the struct.
void PrintTo(const CExampleRun& run, std::ostream* os)
{
    *os << run.name;
}

// Takes the parameter through WithParamInterface because SdkTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class SdkExample : public SdkTest, public testing::WithParamInterface<CExampleRun>
{
public:
    static std::string InstalledExample(const std::string& example)
    {
        return Prefix() + "/share/doc/vonex/examples/" + example;
    }
    // Each example is built once, for every run that needs it.
    static std::string Built(const std::string& example)
    {
        // Outlives the single test, as GoogleTest makes a new fixture object for each one. The
        // seven runs below need only four builds this way.
        static std::map<std::string, std::string> built;
        auto it = built.find(example);
        // Looked up before emplace, whose arguments are evaluated even if the key is already
        // there: without the check each run would build again.
        if (it == built.end())
            it = built.emplace(example, BuildWithCMake(InstalledExample(example), sDir->File(example + "-build"), false))
                     .first;
        // A failed build is remembered as an empty string. Later runs of that example then fail at
        // once on their own check instead of repeating the build.
        return it->second;
    }
};

// Replaces each occurrence, working on its own copy of the text. The search goes on behind the
// inserted text, so a replacement that itself contains the searched word does not loop. For
// "BUILD/greeted.so" and "/t/b" the result is "/t/b/greeted.so", and the next search starts at
// index 4. The searched word must not be empty, as it would then match at each position without
// end.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// One run of vekhost per case: the placeholders are filled in, then output, error text and exit
// status are compared.
TEST_P(SdkExample, BuildsFromTheInstalledCopyAndRuns)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    const CExampleRun& c = GetParam();
    std::string build = Built(c.example);
    ASSERT_FALSE(build.empty());
    std::string example = InstalledExample(c.example);
    std::vector<std::string> args = {InstalledVekhost()};
    // The paths are known only now, after the installation and the build, so the table can't hold
    // them.
    for (const std::string& arg : c.args)
        args.push_back(Replaced(Replaced(arg, "EXAMPLE", example), "BUILD", build));
    CProcessResult result = RunProcess(args);
    // Plugins print the paths they were given, so the expected text goes through the same
    // replacement as the arguments.
    EXPECT_EQ(Replaced(Replaced(c.out, "EXAMPLE", example), "BUILD", build), result.out);
    // An empty errLine is a check of its own, not a missing one: the run must then leave standard
    // error empty.
    if (c.errLine.empty())
    {
        EXPECT_EQ("", result.err);
    }
    else
    {
        // Contains compares whole lines, so the message must match from its first to its last
        // character, while other lines may stand around it. Only "BUILD" is filled in here;
        // "EXAMPLE" in an errLine would stay as it is.
        EXPECT_THAT(Lines(result.err), testing::Contains(Replaced(c.errLine, "BUILD", build)));
    }
    EXPECT_EQ(c.status, result.status) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SdkExample,
    testing::Values(
        CExampleRun{"FileDialogOpensAFileOfItsOwn",
                    "file-plugin",
                    {"-q", "-m", "BUILD", "--gl-trace", "--file-types", "answer", "EXAMPLE/triangle.pts", "command",
                     "Open...", "draw"},
                    0,
                    "points: points files (*.pts)\n"
                    "points: 4 points from EXAMPLE/triangle.pts\n"
                    "glColor3f(0, 0.5, 1)\nglBegin(GL_LINE_STRIP)\nglVertex3fv(0, 0, 0)\nglVertex3fv(128, 0, 0)\n"
                    "glVertex3fv(64, 96, 32)\nglVertex3fv(0, 0, 0)\nglEnd()\n",
                    ""},
        CExampleRun{"FileDialogCancelledOrFileNotAPointsFile",
                    "file-plugin",
                    {"-q", "-m", "BUILD", "--gl-trace", "command", "Open...", "answer", "EXAMPLE/CMakeLists.txt",
                     "command", "Open...", "draw"},
                    0,
                    "points: EXAMPLE/CMakeLists.txt:6 is not a point\n",
                    ""},
        CExampleRun{"DrawsInEach2DViewAndIn3D",
                    "views-plugin",
                    {"-q", "-m", "BUILD", "--gl-trace", "draw"},
                    0,
                    "glColor3fv(1, 0, 0)\nglBegin(GL_LINE_LOOP)\nglVertex3fv(0, -64, -64)\nglVertex3fv(0, 64, -64)\n"
                    "glVertex3fv(0, 64, 64)\nglVertex3fv(0, -64, 64)\nglEnd()\n"
                    "glColor3fv(0, 1, 0)\nglBegin(GL_LINE_LOOP)\nglVertex3fv(-64, 0, -64)\nglVertex3fv(64, 0, -64)\n"
                    "glVertex3fv(64, 0, 64)\nglVertex3fv(-64, 0, 64)\nglEnd()\n"
                    "glColor3fv(0, 0, 1)\nglBegin(GL_LINE_LOOP)\nglVertex3fv(-64, -64, 0)\nglVertex3fv(64, -64, 0)\n"
                    "glVertex3fv(64, 64, 0)\nglVertex3fv(-64, 64, 0)\nglEnd()\n"
                    "glColor3f(1, 1, 1)\n"
                    "glBegin(GL_LINE_LOOP)\nglVertex3f(-64, -64, -64)\nglVertex3f(64, -64, -64)\n"
                    "glVertex3f(64, 64, -64)\nglVertex3f(-64, 64, -64)\nglEnd()\n"
                    "glBegin(GL_LINE_LOOP)\nglVertex3f(-64, -64, 64)\nglVertex3f(64, -64, 64)\n"
                    "glVertex3f(64, 64, 64)\nglVertex3f(-64, 64, 64)\nglEnd()\n",
                    ""},
        CExampleRun{"ConfigurationNamesThePlugin",
                    "config-plugin",
                    {"-q", "-c", "EXAMPLE/modules.xml", "-m", "BUILD", "-p", "tinted", "commands", "command", "Hello..."},
                    0,
                    "Hello...\nconfigured: hello, under the name the configuration gave\n",
                    ""},
        CExampleRun{"WithoutConfigurationTheModuleDeclines",
                    "config-plugin",
                    {"-m", "BUILD", "-p", "tinted", "commands"},
                    1,
                    "",
                    "vekhost: module 'BUILD/configured.so' declined to load: its Vonex_EnumerateInterfaces returned no "
                    "client (it refused the interface version \"3\", or the module system refused one of its "
                    "declarations)"},
        CExampleRun{"OneModuleProvidesWhatTheOtherRequires",
                    "api-modules",
                    {"-q", "-m", "BUILD", "-p", "greeted", "commands", "command", "Greet..."},
                    0,
                    "Greet...\ngreeted: Hello, editor!\n",
                    ""},
        CExampleRun{"TheRequirerAloneIsNotResolved",
                    "api-modules",
                    {"-m", "BUILD/greeted.so", "-p", "greeted", "command", "Greet..."},
                    1,
                    "",
                    "vekhost: module 'BUILD/greeted.so' requires 'greeting' 'english', which nothing here provides "
                    "(provided: 'brontel' '*', 'qgl' '*', 'plugin' 'greeted')"}),
    [](const testing::TestParamInfo<CExampleRun>& info) { return std::string(info.param.name); });

// The example application: built from its installed copy with CMake, or
// with plain compiler commands from the pkg-config file alone, into a
// folder that holds the application and its three modules.
struct CHostAppBuild
{
    // Also ends the name of the work folder, so two ways can't build into the same place.
    const char* name;
    // Takes the source folder and the folder to build into, and returns the folder that holds the
    // results, or an empty string after a failure.
    std::function<std::string(const std::string& source, const std::string& work)> build;
};

void PrintTo(const CHostAppBuild& build, std::ostream* os)
{
    *os << build.name;
}

// Adds no members: it exists to join the installed SDK with this kind of parameter in a suite of
// its own.
class SdkHostApp : public SdkTest, public testing::WithParamInterface<CHostAppBuild>
{
};

// Runs the same application with two configurations and then with an empty one, so the difference
// in output can come only from the configuration file.
TEST_P(SdkHostApp, RunsWithTheFilterTheConfigurationChoosesAndNoErrorLine)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    std::string source = Prefix() + "/share/doc/vonex/examples/host-app";
    std::string build = GetParam().build(source, sDir->File(std::string("host-app-") + GetParam().name));
    ASSERT_FALSE(build.empty());
    // The expected numbers follow from the input 0 64 128 255. Inverting gives 255 minus each:
    // 255, 191, 127, 0. The threshold turns 0 and 64 to 0 and both 128 and 255 to 255, so 128
    // itself counts as white.
    const std::pair<const char*, const char*> runs[] = {
        {"invert.xml", "pipeline: the filter inverts each pixel\n0 64 128 255 -> 255 191 127 0\n"},
        {"threshold.xml", "pipeline: the filter turns each pixel black or white at 128\n0 64 128 255 -> 0 0 255 255\n"},
    };
    for (const auto& run : runs)
    {
        // The order of the arguments is the module folder, the configuration, then the pixels. The
        // build folder comes twice: as the place of the program and as the place of its modules.
        CProcessResult result =
            RunProcess({build + "/imagetool", build, source + "/" + run.first, "0", "64", "128", "255"});
        EXPECT_EQ(run.second, result.out) << run.first;
        EXPECT_EQ("", result.err) << run.first;
        EXPECT_EQ(0, result.status) << run.first;
        // With the module system's progress shown: its notes, and still no
        // failure from the start to the shutdown.
        CProcessResult verbose =
            RunProcess({build + "/imagetool", "-v", build, source + "/" + run.first, "0", "64", "128", "255"});
        EXPECT_EQ(0, verbose.status) << verbose.err;
        // These notes are matched as whole lines, so the "vonex: " in front and the slash after
        // the folder are part of what is checked. A reworded note has to be changed here as well.
        EXPECT_THAT(Lines(verbose.out), testing::Contains("vonex: Vonex Scanning modules path: " + build + "/"));
        EXPECT_THAT(Lines(verbose.out), testing::Contains("vonex: TODO: free API managers"));
        // Searches the output as one text and not line by line, so the word is found wherever it
        // stands in a line.
        EXPECT_THAT(verbose.out, testing::Not(testing::HasSubstr("ERROR")));
        EXPECT_EQ("", verbose.err);
    }
    // Without a section for the pipeline it declines, and the observer's
    // events say what is missing.
    CTempDir dir;
    // Well-formed XML with an empty root element, so that the run fails over the missing section
    // and not over the parsing.
    std::string empty = dir.Write("empty.xml", "<?xml version=\"1.0\"?>\n<imagetool/>\n");
    CProcessResult declined = RunProcess({build + "/imagetool", build, empty, "1"});
    EXPECT_EQ(1, declined.status);
    EXPECT_EQ("", declined.out);
    // The two lines may come in either order and among others. The second is wrapped in
    // std::string because the first is one by concatenation, and the braces need a single element
    // type.
    EXPECT_THAT(Lines(declined.err),
                testing::IsSupersetOf({"imagetool: module '" + build +
                                           "/pipeline.so' declined to load (does the configuration choose its filter?)",
                                       std::string("imagetool: nothing provides 'pipeline' 'main'")}));
}

// Both ways must leave imagetool and its modules in one folder, as the test passes that folder for
// both. The lambdas are not members of the fixture, so they name its public static helpers in
// full.
INSTANTIATE_TEST_SUITE_P(
    Ways, SdkHostApp,
    testing::Values(CHostAppBuild{"CMake",
                                  [](const std::string& source, const std::string& work) {
                                      return SdkTest::BuildWithCMake(source, work, false);
                                  }},
                    CHostAppBuild{"PkgConfig",
                                  [](const std::string& source, const std::string& work) {
                                      // Left unquoted on purpose: the shell must split what
                                      // pkg-config prints into separate options. The flags follow
                                      // the source file on the command line because a linker may
                                      // resolve libraries from left to right.
                                      std::string flags = " $(pkg-config --cflags --libs vonex)";
                                      std::string command =
                                          "mkdir -p " + Quoted(work) + " && cd " + Quoted(source) +
                                          " && export PKG_CONFIG_PATH=" + Quoted(SdkTest::Prefix() + "/lib/pkgconfig") +
                                          " && " CXX_COMPILER " -std=c++17 imagetool.cpp" + flags + " -o " +
                                          Quoted(work + "/imagetool");
                                      // Each module becomes a shared object named after its
                                      // source, for example pipeline.cpp to pipeline.so. With
                                      // hidden visibility a module exports only what its code
                                      // marks for export. The joining "&&" stops at the first
                                      // failure, so one exit status stands for the whole chain.
                                      for (const char* module : {"invert", "threshold", "pipeline"})
                                          command += " && " CXX_COMPILER
                                                     " -std=c++17 -shared -fPIC "
                                                     "-fvisibility=hidden " +
                                                     std::string(module) + ".cpp" + flags +
                                                     " $(pkg-config --variable=module_ldflags vonex) -o " +
                                                     Quoted(work + "/" + module + ".so");
                                      // Goes through a shell because of the "$(...)" substitutions
                                      // and the "cd", which a directly started program would not
                                      // get.
                                      CProcessResult compile = RunProcess({"/bin/sh", "-c", command});
                                      EXPECT_EQ(0, compile.status) << command << "\n" << compile.out << compile.err;
                                      return compile.status == 0 ? work : "";
                                  }}),
    [](const testing::TestParamInfo<CHostAppBuild>& info) { return std::string(info.param.name); });

// Without the SDK's prefix, configuring the template stops with one error
// that says how to give it (system prefixes left out, so that an SDK
// installed on the machine is not found instead).
TEST_F(SdkTest, TemplateWithoutThePrefixSaysHowToGiveIt)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    // With the search of the system paths turned off CMake can't be left to find the build tool,
    // so MAKE_PROGRAM and the compiler are given outright. Otherwise configuring could stop over
    // those before it looks for the SDK.
    CProcessResult configure =
        RunProcess({CMAKE_PROGRAM, "-S", InstalledTemplate(), "-B", sDir->File("no-prefix-build"),
                    "-DCMAKE_PREFIX_PATH=" + sDir->File("no-prefix"), "-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF",
                    "-DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF", "-DCMAKE_MAKE_PROGRAM=" MAKE_PROGRAM,
                    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER});
    EXPECT_NE(0, configure.status);
    EXPECT_THAT(configure.err,
                testing::HasSubstr("the Vonex SDK was not found: give CMake the prefix it was installed in,\n  cmake "
                                   "-DCMAKE_PREFIX_PATH=<prefix> (the folder that holds lib/cmake/vonex),\n  or "
                                   "install the libvonex-dev package"));
    // CMake's own complaint about a package it can't find names the Find module it looked for. Its
    // absence shows that the template's message came instead of that one and not on top of it.
    EXPECT_THAT(configure.err, testing::Not(testing::HasSubstr("Findvonex.cmake")));
}

// One way to make a plugin from the installed SDK: it builds the module
// into a folder of its own, which it returns (empty after a failure), and
// names the plugin.
struct CPluginBuild
{
    // Serves as the test's name and as the name of the work folder below the suite's temporary
    // folder.
    const char* name;
    // The name given to -p, which the plugin must also print in its greeting and its About text.
    const char* plugin;
    // Gets a folder to work in, and may return another one inside it, where the module ended up.
    std::function<std::string(const std::string& work)> build;
};

void PrintTo(const CPluginBuild& build, std::ostream* os)
{
    *os << build.name;
}

class SdkPluginBuild : public SdkTest, public testing::WithParamInterface<CPluginBuild>
{
};

// Holds each way to the same result: the plugins differ only in their name, so one expected text
// serves them all.
TEST_P(SdkPluginBuild, MakesAPluginThatTheInstalledVekhostLoads)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    const CPluginBuild& c = GetParam();
    std::string modules = c.build(sDir->File(c.name));
    ASSERT_FALSE(modules.empty());

    // Four actions in one run. Their output must follow in the same order: the menu, the greeting,
    // the About box, then the traced draw.
    CProcessResult result = RunProcess({InstalledVekhost(), "-q", "-m", modules, "-p", c.plugin, "--gl-trace",
                                        "commands", "command", "Hello...", "about", "draw"});
    // The std::string around the first use of the name is needed, since two character pointers
    // can't be joined with '+'.
    EXPECT_EQ("About...\n-\nHello...\nOpen...\n" + std::string(c.plugin) + ": hello\n[About]\n" + c.plugin +
                  "\n\nbuilt with the Vonex SDK\n"
                  "glColor3f(1, 1, 0)\nglBegin(GL_LINES)\nglVertex3f(0, 0, 0)\nglVertex3f(0, 0, 64)\nglEnd()\n",
              result.out);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(0, result.status);
}

// The CMake ways also run the project's own tests, as they leave hasTests at its default. The
// pkg-config way has no such step and is checked by the run in vekhost alone.
INSTANTIATE_TEST_SUITE_P(
    Ways, SdkPluginBuild,
    testing::Values(
        CPluginBuild{"TemplateWithCMake", "myplugin",
                     [](const std::string& work) {
                         std::string build = SdkTest::BuildWithCMake(SdkTest::InstalledTemplate(), work);
                         // An empty result must stay empty. With "/modules" added it would pass
                         // the caller's check and send vekhost to a folder at the root.
                         return build.empty() ? build : build + "/modules";
                     }},
        // Only the pkg-config file says where the headers, the library and
        // the module flags are.
        CPluginBuild{"TemplateWithPkgConfig", "myplugin",
                     [](const std::string& work) {
                         // The output file has to be called myplugin.so by hand here, where no
                         // CMake project chooses the name. The folder is made first because the
                         // compiler does not create it.
                         std::string command =
                             "mkdir -p " + Quoted(work) + " && export PKG_CONFIG_PATH=" +
                             Quoted(SdkTest::Prefix() + "/lib/pkgconfig") + " && " CXX_COMPILER
                             " -shared -fPIC -fvisibility=hidden " +
                             Quoted(SdkTest::InstalledTemplate() + "/plugin.cpp") +
                             " $(pkg-config --cflags --libs vonex) $(pkg-config --variable=module_ldflags vonex)"
                             " -o " + Quoted(work + "/myplugin.so");
                         CProcessResult compile = RunProcess({"/bin/sh", "-c", command});
                         EXPECT_EQ(0, compile.status) << command << "\n" << compile.out << compile.err;
                         return compile.status == 0 ? work : "";
                     }},
        CPluginBuild{"NewPlugin", "Gizmo_2",
                     [](const std::string& work) {
                         // None of the folders on this path is made here, so new-plugin has to
                         // make them itself. The last one is called "gizmo" while the plugin is
                         // "Gizmo_2", which shows that the name comes from the argument and not
                         // from the folder.
                         std::string project = work + "/new/gizmo";
                         CProcessResult written =
                             RunProcess({SdkTest::InstalledVekhost(), "new-plugin", "Gizmo_2", project});
                         // The message is compared whole, together with the project path just as
                         // it was passed in.
                         EXPECT_EQ("vekhost: wrote the plugin project 'Gizmo_2' in " + project +
                                       "; its README.md says how to build, test and install it\n",
                                   written.out);
                         EXPECT_EQ(0, written.status) << written.err;
                         std::string build = SdkTest::BuildWithCMake(project, project + "/build");
                         // The capital letter and the underscore must survive into the file name.
                         EXPECT_TRUE(Exists(build + "/modules/Gizmo_2.so"));
                         return build.empty() ? build : build + "/modules";
                     }}),
    [](const testing::TestParamInfo<CPluginBuild>& info) { return std::string(info.param.name); });

// What new-plugin refuses, each with its exit status and one line; nothing
// is written. "DIR" in the arguments and "<dir>" in the line stand for a
// fresh folder.
struct CNewPluginRefusal
{
    const char* name;
    // The words after "new-plugin". Only an argument that is exactly "DIR" is replaced, not one
    // that merely contains it.
    std::vector<std::string> args;
    // Puts a file into the folder beforehand, for the case where the folder and not the name is
    // refused.
    bool dirHasFile;
    int status;
    // The whole of standard error. "<dir>" may come at most once, as only the first is filled in.
    std::string err;
};

void PrintTo(const CNewPluginRefusal& refusal, std::ostream* os)
{
    *os << refusal.name;
}

// Needs no installation, so it is a plain parameterised suite and is spared the set-up of SdkTest.
class NewPluginRefusal : public testing::TestWithParam<CNewPluginRefusal>
{
};

// Compares both streams and the status exactly, then looks into the folder.
TEST_P(NewPluginRefusal, ExitsWithOneLine)
{
    const CNewPluginRefusal& c = GetParam();
    CTempDir dir;
    if (c.dirHasFile)
        dir.Write("kept.txt", "mine");
    std::vector<std::string> args = {"new-plugin"};
    for (const std::string& arg : c.args)
        args.push_back(arg == "DIR" ? dir.Path() : arg);
    CProcessResult result = RunVekhost(args);
    std::string err = c.err;
    // Cases without the placeholder skip the replacement. The 5 is the length of "<dir>".
    size_t at = err.find("<dir>");
    if (at != std::string::npos)
        err.replace(at, 5, dir.Path());
    EXPECT_EQ(err, result.err);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(c.status, result.status);
    // CMakeLists.txt serves as the sign of a written project.
    EXPECT_FALSE(Exists(dir.File("CMakeLists.txt")));
}

// Shared by the cases with too few and too many words, which must get the same text.
const std::string NEW_PLUGIN_USAGE = "vekhost: new-plugin needs a NAME and a DIR\nusage: vekhost new-plugin NAME DIR\n";

// A wrong number of words or a bad name ends with 2, a folder that can't be used with 1. The long
// name has 65 letters, one more than the 64 allowed. "Install" is refused although it is not
// written in small letters, so a reserved name can't be had by changing its case.
INSTANTIATE_TEST_SUITE_P(
    NewPlugin, NewPluginRefusal,
    testing::Values(
        CNewPluginRefusal{"NoArguments", {}, false, 2, NEW_PLUGIN_USAGE},
        CNewPluginRefusal{"NoFolder", {"hello"}, false, 2, NEW_PLUGIN_USAGE},
        CNewPluginRefusal{"ThreeWords", {"hello", "DIR", "more"}, false, 2, NEW_PLUGIN_USAGE},
        CNewPluginRefusal{"NameWithASlash", {"../x", "DIR"}, false, 2,
                          "vekhost: bad plugin name '../x' (a letter, then letters, digits, '_' or '-'; at most 64 "
                          "characters)\n"},
        CNewPluginRefusal{"NameWithAQuote", {"a\"b", "DIR"}, false, 2,
                          "vekhost: bad plugin name 'a\"b' (a letter, then letters, digits, '_' or '-'; at most 64 "
                          "characters)\n"},
        CNewPluginRefusal{"NameStartingWithADigit", {"2d", "DIR"}, false, 2,
                          "vekhost: bad plugin name '2d' (a letter, then letters, digits, '_' or '-'; at most 64 "
                          "characters)\n"},
        CNewPluginRefusal{"NameTooLong", {std::string(65, 'a'), "DIR"}, false, 2,
                          "vekhost: bad plugin name '" + std::string(65, 'a') +
                              "' (a letter, then letters, digits, '_' or '-'; at most 64 characters)\n"},
        CNewPluginRefusal{"NameCMakeReserves", {"all", "DIR"}, false, 2,
                          "vekhost: bad plugin name 'all' (CMake keeps it for a target of its own)\n"},
        CNewPluginRefusal{"NameCTestReserves", {"test", "DIR"}, false, 2,
                          "vekhost: bad plugin name 'test' (CMake keeps it for a target of its own)\n"},
        CNewPluginRefusal{"NameReservedInCapitals", {"Install", "DIR"}, false, 2,
                          "vekhost: bad plugin name 'Install' (CMake keeps it for a target of its own)\n"},
        CNewPluginRefusal{"NameAVisualStudioTargetHolds", {"ZERO_CHECK", "DIR"}, false, 2,
                          "vekhost: bad plugin name 'ZERO_CHECK' (CMake keeps it for a target of its own)\n"},
        CNewPluginRefusal{"FolderNotEmpty", {"hello", "DIR"}, true, 1,
                          "vekhost: '<dir>' is not an empty folder; new-plugin writes only into a new or empty one\n"}),
    [](const testing::TestParamInfo<CNewPluginRefusal>& info) { return std::string(info.param.name); });

// A name or a folder as typed reaches a terminal with its control bytes
// escaped: the refusal quotes them, they must not clear the screen.
TEST(NewPluginOnATerminal, EscapesTheNameAndTheFolderItQuotes)
{
    CTempDir dir;
    dir.Write("kept.txt", "mine");
    // The first name holds the escape byte 0x1b, the second the bytes c2 9b, which are U+009B in
    // UTF-8, a control character that terminals may take for escape and '[' in one. The doubled
    // backslashes mean that the shown text has a real backslash in it. The literal with 9b is
    // split because a hex escape takes in all hex digits that follow and would swallow the 2.
    const struct
    {
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {
        {{"a\x1b[2Jb", dir.Path()}, "vekhost: bad plugin name 'a\\x1b[2Jb'"},
        {{"a\xc2\x9b" "2Jb", dir.Path()}, "vekhost: bad plugin name 'a\\u009b2Jb'"},
        {{"hello", dir.Path() + "/\x1b[2J"}, "vekhost: '" + dir.Path() + "/\\x1b[2J' is not an empty folder"},
    };
    // Makes the third case's path exist as a file, so that vekhost refuses it and has to quote it.
    dir.Write("\x1b[2J", "a file, not a folder");
    for (const auto& c : cases)
    {
        std::vector<std::string> argv = {VEKHOST_PATH, "new-plugin"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Run on a pseudo-terminal because the escaping concerns what reaches a terminal; a pipe
        // would not test that.
        CPtyProcess vekhost(argv);
        ASSERT_TRUE(vekhost.Started());
        EXPECT_TRUE(vekhost.WaitFor(c.shown)) << vekhost.Output();
        EXPECT_NE(0, vekhost.EndInput());
        // The expected text alone would not rule out that the raw byte was printed somewhere too,
        // so the output is searched for both control characters.
        EXPECT_EQ(std::string::npos, vekhost.Output().find('\x1b')) << vekhost.Output();
        EXPECT_EQ(std::string::npos, vekhost.Output().find("\xc2\x9b")) << vekhost.Output();
    }
}

// scripts/install-deps against a package lock that another package run
// holds: stand-ins for apt-get (failing with apt's lock message for its
// first calls), dpkg-query (nothing installed), sudo and sleep (so that the
// wait takes no time) come first on PATH.
struct CLockCase
{
    const char* name;
    // How many calls of apt-get fail before the first that succeeds, counted over the whole run of
    // the script.
    int lockedCalls;
    const char* failure;
    int status;
    // How often apt-get must have been called in all, the failed calls included.
    int aptCalls;
    // Whether the script must tell the user about the wait.
    bool saysItWaits;
};

void PrintTo(const CLockCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallDepsLock : public testing::TestWithParam<CLockCase>
{
};

const char LOCK_MESSAGE[] = "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)";

// Runs the real script with false tools around it, then judges it by its messages, its status and
// the number of apt-get calls.
TEST_P(InstallDepsLock, WaitsForTheLockAndOnlyForIt)
{
    const CLockCase& c = GetParam();
    CTempDir dir;
    std::string bin = dir.File("bin");
    // The folder must exist before the tools are written into it.
    mkdir(bin.c_str(), 0755);
    // The false apt-get adds its arguments to "calls" as one line and then counts the lines. With
    // lockedCalls at 3 the first three calls count 1, 2 and 3, print the failure and end with 100;
    // the fourth counts 4, which is greater than 3, and succeeds. The false sudo simply becomes
    // the command it is given, so an apt-get behind it is still the false one.
    const std::pair<const char*, std::string> tools[] = {
        {"apt-get", "echo \"$*\" >>" + dir.File("calls") + "\n"
                    "[ $(wc -l <" + dir.File("calls") + ") -gt " + std::to_string(c.lockedCalls) + " ] && exit 0\n"
                    "echo '" + c.failure + "' >&2\nexit 100\n"},
        {"dpkg-query", "exit 1\n"},
        {"sudo", "exec \"$@\"\n"},
        {"sleep", "exit 0\n"},
    };
    // The scripts need the execute permission, or the search along PATH would pass over them and
    // go on to the real tools.
    for (const auto& tool : tools)
        chmod(dir.Write("bin/" + std::string(tool.first), "#!/bin/sh\n" + tool.second).c_str(), 0755);

    CProcessResult result =
        RunProcess({"/usr/bin/env", "PATH=" + bin + ":/usr/bin:/bin", "/bin/sh", INSTALL_DEPS});
    EXPECT_EQ(c.status, result.status) << result.err;
    std::string waiting = "install-deps: another package run holds the package lock; waiting for it (up to 300 s)\n";
    size_t at = result.err.find(waiting);
    EXPECT_EQ(c.saysItWaits, at != std::string::npos) << result.err;
    // The second search starts one character after the first find, so it can only hit a
    // repetition.
    if (at != std::string::npos)
    {
        EXPECT_EQ(std::string::npos, result.err.find(waiting, at + 1)) << "said more than once";
    }
    // On a failure the user must see apt-get's own words last, after whatever the script said
    // about waiting.
    if (c.status != 0)
    {
        EXPECT_THAT(result.err, testing::EndsWith(std::string(c.failure) + "\n"));
    }
    CProcessResult calls = RunProcess({"/bin/cat", dir.File("calls")});
    // One line per call, so the number of lines is the number of calls. The cast avoids comparing
    // a signed with an unsigned value.
    EXPECT_EQ((size_t)c.aptCalls, Lines(calls.out).size()) << calls.out;
}

// In the first case three refused calls, the update that then succeeds and the install make 5. A
// thousand locked calls are far more than the script tries, so there the lock is never freed.
// Since sleep returns at once, the end after 61 calls shows that the limit goes by tries and not
// by the clock. The last case fails without the lock message and must not be tried again.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallDepsLock,
    testing::Values(
        // The update waits through three refusals, then the install runs.
        CLockCase{"FreedAfterAWhile", 3, LOCK_MESSAGE, 0, 5, true},
        // 300 s at 5 s a try: the first call and 60 more, then the failure.
        CLockCase{"HeldTooLong", 1000, LOCK_MESSAGE, 1, 61, true},
        CLockCase{"AnotherFailure", 1000, "E: The repository does not have a Release file.", 1, 1, false}),
    [](const testing::TestParamInfo<CLockCase>& info) { return std::string(info.param.name); });

} // namespace
