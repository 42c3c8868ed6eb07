// The Debian packages as a user gets them, unpacked into a temporary root:
// the programs run from there and find the plugin installed beside them,
// the man pages render, and the completion script offers what the programs
// take. The packages are built once, by the test DebPackageBuild.

#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "pngread.h"
#include "read_file.h"
#include "vekhost_run.h"

namespace
{

// The .deb of a package in the build's output folder, or "" when there is
// none.
std::string PackageFile(const std::string& package)
{
    std::string found;
    if (DIR* dir = opendir(DEB_DIR))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string name = entry->d_name;
            if (name.compare(0, package.size() + 1, package + "_") == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".deb") == 0)
                found = std::string(DEB_DIR) + "/" + name;
        }
        closedir(dir);
    }
    return found;
}

class DebPackageTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sRoot = new CTempDir();
        for (const char* package : {"vekhost", "libvonex-dev"})
        {
            std::string deb = PackageFile(package);
            if (deb.empty())
            {
                sMissing = std::string("no ") + package + " package in " DEB_DIR
                           ": the test DebPackageBuild skipped it (it says which packaging tool is missing)";
                return;
            }
            CProcessResult unpack = RunProcess({"/usr/bin/dpkg-deb", "-x", deb, sRoot->Path()});
            if (unpack.status != 0)
                sUnpackError += "dpkg-deb -x " + deb + " failed: " + unpack.err;
        }
    }
    static void TearDownTestSuite()
    {
        delete sRoot;
        sRoot = nullptr;
    }
    void SetUp() override
    {
        if (!sMissing.empty())
            GTEST_SKIP() << sMissing;
        ASSERT_EQ("", sUnpackError);
    }
    static std::string Installed(const std::string& path) { return sRoot->Path() + path; }

    static CTempDir* sRoot;
    static std::string sMissing;
    static std::string sUnpackError;
};

CTempDir* DebPackageTest::sRoot = nullptr;
std::string DebPackageTest::sMissing;
std::string DebPackageTest::sUnpackError;

TEST_F(DebPackageTest, VekhostReportsTheProjectVersion)
{
    CProcessResult result = RunProcess({Installed("/usr/bin/vekhost"), "--version"});
    ASSERT_EQ(0, result.status) << result.err;
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ("vekhost " PROJECT_VERSION, Lines(result.out)[0]);
}

// The demo of `make demo`, made and rendered by the unpacked programs with
// no -m: vekhost must find the plugin in the unpacked usr/lib/vekhost/modules.
TEST_F(DebPackageTest, RendersTheDemoWithTheInstalledPlugin)
{
    CTempDir work;
    std::string recording = work.File("demo.vyr_3.dat");
    CProcessResult made = RunProcess({Installed("/usr/bin/vyrgen"), "--shape", "helix", "--nodes", "400", "--turns", "4",
                                      "--radius", "320", "--height", "384", "--map", "ashfen", recording});
    ASSERT_EQ(0, made.status) << made.err;

    std::string picture = work.File("demo.png");
    CProcessResult result =
        RunProcess({Installed("/usr/bin/vekhost"), "-q", "load", recording, "--size", "320x240", "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_THAT(result.out, testing::HasSubstr("mapname='ashfen'"));
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    EXPECT_GT(FindRed(image).count, 100u);
}

// A plugin writer's build with the unpacked -dev package: the pkg-config
// file, with its prefix moved into the temporary root, gives a plain
// compiler command everything it needs, and the unpacked vekhost loads the
// module it makes.
TEST_F(DebPackageTest, PkgConfigFileBuildsAPluginThatVekhostLoads)
{
    std::string pcDir = Installed("/usr/lib/" DEB_HOST_MULTIARCH "/pkgconfig");
    struct stat st;
    if (stat((pcDir + "/vonex.pc").c_str(), &st) != 0)
        GTEST_SKIP() << "libvonex-dev has no vonex.pc yet: it comes with the SDK's pkg-config file";

    CTempDir work;
    std::string module = work.File("hello.so");
    std::string command = "export PKG_CONFIG_PATH=" + pcDir + "\n" CXX_COMPILER
                          " -std=c++17 -shared -fPIC -o " + module + " " +
                          Installed("/usr/share/doc/vonex/examples/hello-plugin/hello.cpp") +
                          " $(pkg-config --define-variable=prefix=" + Installed("/usr") + " --cflags --libs vonex)";
    CProcessResult build = RunProcess({"/bin/sh", "-c", command});
    ASSERT_EQ(0, build.status) << build.err;

    CProcessResult result =
        RunProcess({Installed("/usr/bin/vekhost"), "-q", "-m", work.Path(), "-p", "hello", "command", "Hello..."});
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("hello: hello from a plugin built with the vonex SDK\n", result.out);
}

// The first line of the newest version's first item in CHANGELOG.md.
std::string FirstChangelogItem()
{
    std::vector<std::string> lines = Lines(ReadFile(CHANGELOG_FILE));
    bool inVersion = false;
    for (const std::string& line : lines)
    {
        inVersion = inVersion || line.compare(0, 3, "## ") == 0;
        if (inVersion && line.compare(0, 2, "- ") == 0)
            return line.substr(2);
    }
    return "";
}

// Each package's changelog is made from CHANGELOG.md: this version's entry
// first, with the project's first item; the copyright file names the
// licence; the -dev package holds the API reference.
TEST_F(DebPackageTest, DocumentationFolderHoldsChangelogCopyrightAndReference)
{
    std::string firstItem = FirstChangelogItem();
    ASSERT_FALSE(firstItem.empty());
    for (const char* package : {"vekhost", "libvonex-dev"})
    {
        std::string doc = Installed(std::string("/usr/share/doc/") + package);
        CProcessResult changelog = RunProcess({"/bin/gzip", "-dc", doc + "/changelog.gz"});
        ASSERT_EQ(0, changelog.status) << changelog.err;
        std::vector<std::string> lines = Lines(changelog.out);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(std::string(package) + " (" PROJECT_VERSION ") unstable; urgency=medium", lines[0]);
        EXPECT_EQ("  * " + firstItem, lines[2]);
        CProcessResult copyright = RunProcess({"/bin/cat", doc + "/copyright"});
        EXPECT_THAT(Lines(copyright.out), testing::Contains("License: Expat"));
    }
    struct stat st;
    EXPECT_EQ(0, stat(Installed("/usr/share/doc/vonex/html/index.html").c_str(), &st))
        << "libvonex-dev has no API reference: build-debs found no doxygen (scripts/install-deps installs it)";
}

// Every example the -dev package ships builds with CMake from its unpacked
// copy against the unpacked CMake package, and the unpacked vekhost runs the
// two modules of the API example together.
TEST_F(DebPackageTest, ShippedExamplesBuildWithTheUnpackedCMakePackage)
{
    CTempDir work;
    const std::pair<const char*, std::vector<const char*>> examples[] = {
        {"hello-plugin", {"hello.so"}},
        {"file-plugin", {"points.so"}},
        {"views-plugin", {"views.so"}},
        {"config-plugin", {"configured.so"}},
        {"api-modules", {"greeter.so", "greeted.so"}},
    };
    for (const auto& example : examples)
    {
        std::string build = work.File(example.first);
        CProcessResult configure =
            RunProcess({CMAKE_PROGRAM, "-S", Installed("/usr/share/doc/vonex/examples/") + example.first, "-B", build,
                        "-DCMAKE_PREFIX_PATH=" + Installed("/usr"), "-DCMAKE_CXX_COMPILER=" CXX_COMPILER});
        ASSERT_EQ(0, configure.status) << example.first << "\n" << configure.out << configure.err;
        CProcessResult compile = RunProcess({CMAKE_PROGRAM, "--build", build});
        ASSERT_EQ(0, compile.status) << example.first << "\n" << compile.out << compile.err;
        for (const char* module : example.second)
        {
            struct stat st;
            EXPECT_EQ(0, stat((build + "/" + module).c_str(), &st)) << module;
        }
    }
    CProcessResult result = RunProcess(
        {Installed("/usr/bin/vekhost"), "-q", "-m", work.File("api-modules"), "-p", "greeted", "command", "Greet..."});
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("greeted: Hello, editor!\n", result.out);
}

struct CManPageCase
{
    const char* program;
    // A line of each section the page must have, as man prints it.
    std::vector<std::string> lines;
    // Paragraphs, by the start of their first line, and the section each
    // belongs in.
    std::vector<std::pair<std::string, std::string>> placed;
};

// The heading of the section where the first line that starts with text
// (after its indentation) stands, or "" when no line does.
std::string SectionOf(const std::vector<std::string>& lines, const std::string& text)
{
    std::string section;
    for (const std::string& line : lines)
    {
        if (!line.empty() && line[0] != ' ')
            section = line;
        size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, text.size(), text) == 0)
            return section;
    }
    return "";
}

void PrintTo(const CManPageCase& c, std::ostream* os)
{
    *os << c.program;
}

class DebManPageTest : public DebPackageTest, public testing::WithParamInterface<CManPageCase>
{
};

TEST_P(DebManPageTest, RendersWithItsSections)
{
    const CManPageCase& c = GetParam();
    std::string page = Installed(std::string("/usr/share/man/man1/") + c.program + ".1.gz");
    // Plain text at a fixed width, groff's warnings on standard error.
    CProcessResult result =
        RunProcess({"/usr/bin/env", "-u", "MAN_KEEP_FORMATTING", "MANWIDTH=80", "man", "--warnings", "-l", page});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    std::vector<std::string> lines = Lines(result.out);
    for (const std::string& line : c.lines)
        EXPECT_THAT(lines, testing::Contains(line));
    for (const auto& paragraph : c.placed)
        EXPECT_EQ(paragraph.second, SectionOf(lines, paragraph.first)) << paragraph.first;
}

const CManPageCase MAN_PAGE_CASES[] = {
    {"vekhost",
     {"NAME", "       vekhost - headless editor host for Vonex plugins", "SYNOPSIS",
      "       vekhost [options] [action]...", "DESCRIPTION", "OPTIONS", "       -m, --modules DIR", "ACTIONS",
      "       load FILE | load", "EXIT STATUS", "       0      everything ran", "EXAMPLES", "FILES",
      "       /usr/lib/vekhost/modules/", "SEE ALSO"},
     {{"A  headless  editor host", "DESCRIPTION"},
      {"With  no  action", "DESCRIPTION"},
      {"vekhost validate checks plugin modules", "DESCRIPTION"},
      {"/usr/share/doc/vonex/, from the libvonex-dev package.", "SEE ALSO"}}},
    {"vyrgen",
     {"NAME", "       vyrgen - write Velotrace recordings of simple shapes", "SYNOPSIS",
      "       vyrgen [options] OUTPUT", "DESCRIPTION", "OPTIONS", "       --shape line|circle|helix|walk", "EXIT STATUS",
      "EXAMPLES", "SEE ALSO"},
     {{"A  v3-fixed  recording", "DESCRIPTION"}, {"0 written, 1 the file", "EXIT STATUS"}}},
};

INSTANTIATE_TEST_SUITE_P(Deb, DebManPageTest, testing::ValuesIn(MAN_PAGE_CASES),
                         [](const testing::TestParamInfo<CManPageCase>& info) { return info.param.program; });

struct CCompletionCase
{
    const char* name;
    // The command line up to the word being completed, the program first.
    std::vector<std::string> words;
    std::vector<std::string> offered;
};

void PrintTo(const CCompletionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DebCompletionTest : public DebPackageTest, public testing::WithParamInterface<CCompletionCase>
{
protected:
    // What Tab offers after the words, sorted: the installed script for the
    // program is sourced and the function it registered with `complete` is
    // called the way bash calls it, in a folder holding the folder maps/
    // and the file run.dat.
    static std::vector<std::string> Complete(const std::vector<std::string>& words)
    {
        CTempDir work;
        work.Write("run.dat", "");
        mkdir(work.File("maps").c_str(), 0755);
        std::string program = words[0];
        std::string script = "source " + Installed("/usr/share/bash-completion/completions/" + program) +
                             "\nCOMP_WORDS=(" + Installed("/usr/bin/" + program);
        for (size_t i = 1; i < words.size(); i++)
            script += " '" + words[i] + "'";
        script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
                  "\nset -- $(complete -p " + program + ")\n"
                  "while [ $# -gt 1 ] && [ \"$1\" != -F ]; do shift; done\n"
                  "\"$2\"\n"
                  "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        CProcessResult result = RunProcess({"/bin/bash", "--norc", "-c", script}, "", work.Path());
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ("", result.err);
        std::vector<std::string> offered = Lines(result.out);
        offered.erase(std::remove(offered.begin(), offered.end(), ""), offered.end());
        std::sort(offered.begin(), offered.end());
        return offered;
    }
};

TEST_F(DebCompletionTest, OffersVekhostsOptionsForADash)
{
    std::vector<std::string> offered = Complete({"vekhost", "-"});
    EXPECT_THAT(offered, testing::IsSupersetOf({"-m", "--modules", "-c", "--config", "-p", "--plugin", "-o", "--render",
                                                "--size", "--camera", "--gl-trace", "--key", "--file-types", "-q",
                                                "--quiet", "-v", "--verbose", "--keep-loaded", "--version", "-h", "--help"}));
    EXPECT_THAT(offered, testing::Each(testing::StartsWith("-")));
}

TEST_P(DebCompletionTest, OffersWhatTheWordBeforeTakes)
{
    const CCompletionCase& c = GetParam();
    EXPECT_EQ(c.offered, Complete(c.words));
}

const CCompletionCase COMPLETION_CASES[] = {
    {"FirstWordActionsAndSubcommands",
     {"vekhost", ""},
     {"about", "answer", "command", "commands", "draw", "export", "info", "load", "load-all", "measure", "modules",
      "new-plugin", "stats", "unload", "validate", "view"}},
    {"LaterWordActions",
     {"vekhost", "info", ""},
     {"about", "answer", "command", "commands", "draw", "info", "load", "load-all", "measure", "modules", "stats",
      "unload"}},
    {"CameraTakesAPresetWord", {"vekhost", "--camera", ""}, {"front", "perspective", "side", "top"}},
    {"ModulesTakesAFolderOrAFile", {"vekhost", "--modules", ""}, {"maps", "run.dat"}},
    {"AnswerTakesAFile", {"vekhost", "answer", "r"}, {"run.dat"}},
    {"LoadTakesAFile", {"vekhost", "load", ""}, {"maps", "run.dat"}},
    {"RenderTakesAFile", {"vekhost", "--render", "r"}, {"run.dat"}},
    {"ConfigTakesAFile", {"vekhost", "-c", ""}, {"maps", "run.dat"}},
    {"SizeTakesNoCompletion", {"vekhost", "--size", ""}, {}},
    {"LongOptionByPrefix", {"vekhost", "--gl"}, {"--gl-trace"}},
    {"VyrgenOptionByPrefix", {"vyrgen", "--sh"}, {"--shape"}},
    {"VyrgenChoices", {"vyrgen", "--layout", "v3"}, {"v3-fixed", "v3-unfixed"}},
    {"VyrgenNumberTakesNoCompletion", {"vyrgen", "--nodes", ""}, {}},
    {"VyrgenOutputIsAFile", {"vyrgen", "--shape", "line", "r"}, {"run.dat"}},
};

INSTANTIATE_TEST_SUITE_P(Deb, DebCompletionTest, testing::ValuesIn(COMPLETION_CASES),
                         [](const testing::TestParamInfo<CCompletionCase>& info) { return info.param.name; });

} // namespace
