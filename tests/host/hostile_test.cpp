// What a hostile but realistic user hands vekhost: half-copied and doubled
// modules, FIFOs, folders and devices where files belong, NaN coordinates,
// a full disk, escape sequences in names, odd command lines, and memory
// that runs out. Each gets one clear line and its exit status: never a
// crash, a hang, a lost picture or a plugin run twice.

#include <math.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pngread.h"
#include "ptyprocess.h"
#include "vekhost_run.h"

namespace
{

const std::string USAGE = "usage: vekhost [options] [action]...   (vekhost --help for more)\n";
const std::string VYRVIEW_SO = std::string(VYRVIEW_MODULE_DIR) + "/vyrview.so";
const std::string PROBE_DIR = std::string(FIXTURE_MODULE_DIR) + "/probe";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entry functions a module-system log shows being called.
size_t EntriesCalled(const std::string& log)
{
    size_t count = 0;
    for (const std::string& line : Lines(log))
        count += line.compare(0, 25, "Enumerate interfaces on '") == 0 && line.back() == '\'';
    return count;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

std::string Refused(const std::string& path, const std::string& reason)
{
    return "dlopen '" + path + "' failed\n  dlerror: '" + reason + "'\n";
}

// A module folder holding vyrview and whatever a case adds beside it.
struct CModuleFolderCase
{
    const char* name;
    std::function<void(const CTempDir&)> add;
    // A part of the module-system log, given the folder.
    std::function<std::string(const std::string&)> logged;
    // How many entry functions run.
    size_t entries;
};

void PrintTo(const CModuleFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<void(const CTempDir&)> Truncated(size_t length)
{
    return [length](const CTempDir& dir) { dir.Write("new.so", ReadFile(VYRVIEW_SO).substr(0, length)); };
}

std::function<std::string(const std::string&)> RefusedAs(const std::string& file, const std::string& reason)
{
    return [file, reason](const std::string& folder) { return Refused(folder + "/" + file, reason); };
}

std::string AlreadyLoaded(const std::string& folder)
{
    // Which of the two names the folder lists first is the file system's
    // choice; the second is refused.
    return "  dlerror: 'already loaded as '" + folder + "/";
}

const CModuleFolderCase MODULE_FOLDER_CASES[] = {
    {"Truncated1K", Truncated(1024), RefusedAs("new.so", "truncated: segment past the end of the file"), 1},
    {"Truncated4K", Truncated(4096), RefusedAs("new.so", "truncated: segment past the end of the file"), 1},
    {"Truncated20K", Truncated(20000), RefusedAs("new.so", "truncated: segment past the end of the file"), 1},
    {"Fifo", [](const CTempDir& dir) { mkfifo(dir.File("z.so").c_str(), 0600); },
     RefusedAs("z.so", "not a regular file"), 1},
    {"FolderNamedSo", [](const CTempDir& dir) { mkdir(dir.File("d.so").c_str(), 0700); },
     RefusedAs("d.so", "not a regular file"), 1},
    {"SymlinkToTheModule", [](const CTempDir& dir) { symlink("vyrview.so", dir.File("link.so").c_str()); },
     AlreadyLoaded, 1},
    {"HardLinkToTheModule",
     [](const CTempDir& dir) { link(dir.File("vyrview.so").c_str(), dir.File("hard.so").c_str()); }, AlreadyLoaded, 1},
    {"DuplicatePlugin", [](const CTempDir& dir) { dir.Write("copy.so", ReadFile(VYRVIEW_SO)); },
     [](const std::string&) {
         return "vekhost: warning: more than one module provides the plugin 'vyrview'; only the first one found is "
                "used\n";
     },
     2},
    {"ThrowingEntry",
     [](const CTempDir& dir) {
         dir.Write("throwing_entry.so", ReadFile(std::string(HOSTILE_FIXTURE_DIR) + "/throwing_entry.so"));
     },
     [](const std::string& folder) {
         std::string path = folder + "/throwing_entry.so";
         return "ERROR: the entry function of '" + path + "' threw an exception: hostile fixture refuses to start\n" +
                "Enumerate interfaces on '" + path + "' returned NULL, unloading.\n";
     },
     2},
};

class HostileModuleFolder : public testing::TestWithParam<CModuleFolderCase>
{
};

TEST_P(HostileModuleFolder, IsReportedInTheLogAndTheGoodPluginStillRuns)
{
    CTempDir dir;
    dir.Write("vyrview.so", ReadFile(VYRVIEW_SO));
    GetParam().add(dir);
    CProcessResult result = RunVekhost({"-v", "-m", dir.Path(), "command", "x"});
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("vyrview: Command \"x\"\n", result.out);
    EXPECT_THAT(result.err, testing::HasSubstr(GetParam().logged(dir.Path())));
    EXPECT_EQ(GetParam().entries, EntriesCalled(result.err));
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileModuleFolder, testing::ValuesIn(MODULE_FOLDER_CASES),
                         [](const testing::TestParamInfo<CModuleFolderCase>& info) { return info.param.name; });

TEST(DuplicatePlugin, RunsOnceWithOneWarning)
{
    CTempDir single, triple;
    single.Write("vyrview.so", ReadFile(VYRVIEW_SO));
    for (const char* name : {"a.so", "b.so", "c.so"})
        triple.Write(name, ReadFile(VYRVIEW_SO));
    CProcessResult once = RunVekhost({"-q", "-m", single.Path(), "--file-types", "info"});
    CProcessResult thrice = RunVekhost({"-q", "-m", triple.Path(), "--file-types", "info"});
    ASSERT_EQ(0, once.status) << once.err;
    EXPECT_EQ(0, thrice.status);
    EXPECT_EQ(once.out, thrice.out) << "one VEKPlug_Init, one set of file types";
    EXPECT_EQ("vekhost: warning: more than one module provides the plugin 'vyrview'; only the first one found is used\n",
              thrice.err);
}

// Files where vekhost opens one: the configuration, the file the load
// dialog is answered with, and the picture.
struct CHostileFileCase
{
    const char* name;
    // The arguments after "-q -m <vyrview>", given the hostile path.
    std::function<std::vector<std::string>(const std::string&)> args;
    // What the path is: "fifo", "folder", or a device's path.
    const char* kind;
    int status;
    // Standard error, given the path.
    std::function<std::string(const std::string&)> err;
    bool loadCancelled;
};

void PrintTo(const CHostileFileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::string> ConfigArgs(const std::string& path)
{
    return {"-c", path, "info"};
}

std::vector<std::string> LoadArgs(const std::string& path)
{
    return {"load", path};
}

std::vector<std::string> RenderArgs(const std::string& path)
{
    return {"-o", path, "info"};
}

std::string ConfigRefused(const std::string& path)
{
    return "vekhost: cannot read the module configuration file '" + path + "': not a regular file\n";
}

std::string LoadRefused(const std::string& path)
{
    return "vekhost: not opening '" + path + "': not a regular file\n";
}

std::string RenderRefused(const std::string& path)
{
    return "vekhost: cannot write '" + path + "': not a regular file\n";
}

const CHostileFileCase HOSTILE_FILE_CASES[] = {
    {"ConfigFifo", ConfigArgs, "fifo", 1, ConfigRefused, false},
    {"ConfigFolder", ConfigArgs, "folder", 1, ConfigRefused, false},
    {"ConfigDevice", ConfigArgs, "/dev/zero", 1, ConfigRefused, false},
    {"LoadFifo", LoadArgs, "fifo", 1, LoadRefused, true},
    {"LoadFolder", LoadArgs, "folder", 1, LoadRefused, true},
    {"LoadDevice", LoadArgs, "/dev/zero", 1, LoadRefused, true},
    {"RenderFifo", RenderArgs, "fifo", 2, RenderRefused, false},
    {"RenderFolder", RenderArgs, "folder", 2,
     [](const std::string& path) { return "vekhost: cannot write '" + path + "': it is a folder\n"; }, false},
    {"RenderDevice", RenderArgs, "/dev/full", 2, RenderRefused, false},
};

class HostileFile : public testing::TestWithParam<CHostileFileCase>
{
};

TEST_P(HostileFile, GetsOneLineAndTheRunsStatusWithoutBeingOpened)
{
    const CHostileFileCase& c = GetParam();
    CTempDir dir;
    std::string path = c.kind;
    if (path == "fifo")
    {
        path = dir.File("fifo");
        ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    }
    else if (path == "folder")
    {
        path = dir.File("folder");
        ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    }
    std::vector<std::string> args = {"-q", "-m", VYRVIEW_MODULE_DIR};
    std::vector<std::string> more = c.args(path);
    args.insert(args.end(), more.begin(), more.end());
    CProcessResult result = RunVekhost(args, "", dir.Path());
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(c.err(path), result.err);
    if (c.loadCancelled)
        EXPECT_EQ("vyrview: Command \"LOAD...\"\nvyrview: basepath " + dir.Path() +
                      "/\nvyrview: filename (null)\nvyrview: fopen failed\n",
                  result.out);
    else
        EXPECT_EQ("", result.out);
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileFile, testing::ValuesIn(HOSTILE_FILE_CASES),
                         [](const testing::TestParamInfo<CHostileFileCase>& info) { return info.param.name; });

TEST(ConfigurationFile, LargerThanTheLimitIsRefusedBeforeItIsParsed)
{
    CTempDir dir;
    std::string config = dir.File("huge.xml");
    {
        std::ofstream out(config, std::ios::binary);
        out << "<vonex>";
        out << std::string((8 << 20), ' ');
        out << "</vonex>";
    }
    CProcessResult result = RunVyrview({"-c", config, "info"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: cannot read the module configuration file '" + config +
                  "': its 8388623 bytes are more than the 8388608 vekhost reads\n",
              result.err);
    EXPECT_EQ("", result.out);
}

// The configuration's "vekhost" section lists the plugins to load.
struct CChosenPluginCase
{
    const char* listed;
    const char* listing;
};

class ConfigurationChoosesPlugins : public testing::TestWithParam<CChosenPluginCase>
{
};

TEST_P(ConfigurationChoosesPlugins, LoadsOnlyThoseAndSaysWhich)
{
    CTempDir dir;
    std::string config = dir.Write("vonex.xml", std::string("<vonex><client name='vekhost'><api name='plugin'> ") +
                                                    GetParam().listed + " </api></client></vonex>");
    CProcessResult result =
        RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-m", PROBE_DIR, "-c", config, "modules"});
    EXPECT_EQ(0, result.status);
    EXPECT_THAT(result.out, testing::HasSubstr(GetParam().listing));
    EXPECT_EQ(1u, Count(result.out, "plugin '"));
    EXPECT_EQ(std::string("vekhost: the module configuration lists the plugins '") + GetParam().listed +
                  "'; loaded: " + GetParam().listed + "\n",
              result.err);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ConfigurationChoosesPlugins,
                         testing::Values(CChosenPluginCase{"vyrview", "plugin 'vyrview': velotrace veiwer plugin\n"},
                                         CChosenPluginCase{"probe", "plugin 'probe': probe plugin\n"}),
                         [](const testing::TestParamInfo<CChosenPluginCase>& info) { return info.param.listed; });

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INFINITE = std::numeric_limits<float>::infinity();

// Nodes the framing cannot use, ahead of two finite ones that a camera at
// the origin looking along +X sees across the centre of a 320x240 picture
// (see render_test.cpp for the projection).
const std::vector<vyrposition_t> HOSTILE_NODES = {
    {NOT_A_NUMBER, 0, 0}, {0, INFINITE, 0}, {0, 0, -3e38f}, {200, -50, 0}, {200, 50, 0}};
const std::string LEFT_OUT = "vekhost: warning: 3 drawn vertices are not finite or lie beyond 16777216 on an axis; "
                             "they are left out of the framing\n";

TEST(NonFiniteNodes, AreLeftOutOfTheFramingOnceAndTheFiniteOnesDrawn)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "path.dat", VYR_V2, HOSTILE_NODES);
    std::string picture = dir.File("view.png");
    CProcessResult result = RunVyrview({"--size", "320x240", "load", recording, "draw", "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(LEFT_OUT, result.err) << "said once, though the views were drawn twice";
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    CRedArea red = FindRed(image);
    ASSERT_GT(red.count, 0u);
    EXPECT_GT(red.minX, 2);
    EXPECT_LT(red.maxX, image.width - 3);
    EXPECT_GT(red.maxX - red.minX, image.width / 4) << "the finite nodes are framed, not a point";
}

TEST(NonFiniteNodes, SeenByAGivenCameraLeaveTheFiniteOnesWhereTheyProject)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "path.dat", VYR_V2, HOSTILE_NODES);
    std::string picture = dir.File("view.png");
    CProcessResult result =
        RunVyrview({"--camera", "0,0,0,0,0", "--size", "320x240", "load", recording, "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(LEFT_OUT, result.err);
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    CRedArea red = FindRed(image);
    ASSERT_GT(red.count, 0u);
    EXPECT_NEAR(108, red.minX, 3);
    EXPECT_NEAR(212, red.maxX, 3);
    EXPECT_NEAR(120, red.minY, 3);
    EXPECT_NEAR(120, red.maxY, 3);
}

const std::string LONG_NAME = "/tmp/" + std::string(300, 'n') + ".png";
std::string LongPath()
{
    std::string path = "/tmp";
    while (path.size() < 5000)
        path += "/folder";
    return path + "/view.png";
}

TEST(PictureName, TooLongIsRefusedBeforeAnythingRuns)
{
    for (const std::string& path : {LONG_NAME, LongPath()})
    {
        CProcessResult result = RunVyrview({"info", "-o", path});
        EXPECT_EQ(2, result.status);
        EXPECT_EQ("vekhost: cannot write '" + path + "': File name too long\n", result.err);
        EXPECT_EQ("", result.out);
    }
}

// vekhost under a file-size limit of a few blocks, as a full disk would
// stop it half-way through the picture; SIGXFSZ is ignored so that the
// write fails instead of the signal ending the program.
CProcessResult RunWithFileSizeLimit(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", VEKHOST_PATH,
                                     "-q", "-m", VYRVIEW_MODULE_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv);
}

TEST(PictureWrite, ThatFailsHalfWayKeepsThePreviousPicture)
{
    CTempDir dir;
    std::string picture = dir.File("view.png");
    ASSERT_EQ(0, RunVyrview({"--allow-empty", "--size", "1024x768", "-o", picture}).status);
    std::string previous = ReadFile(picture);
    ASSERT_GT(previous.size(), 4096u) << "the picture must be larger than the limit";
    CProcessResult result = RunWithFileSizeLimit({"--allow-empty", "--size", "1024x768", "--camera", "0,0,0,0,0", "-o", picture});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: cannot write '" + picture + "': File too large\n", result.err);
    EXPECT_EQ(previous, ReadFile(picture));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.path().filename() != "view.png";
    EXPECT_EQ(0u, entries) << "no temporary file is left behind";
}

// A map name that would retitle the terminal's window and turn its text red.
const std::string ESCAPING_MAP = "\x1b]0;owned\x07\x1b[31mred";

std::string WriteEscapingRecording(const CTempDir& dir)
{
    vyrrecord_t record;
    record.mapname = ESCAPING_MAP;
    record.positions = {{0, 0, 0}};
    return WriteRecording(dir, "path.dat", record);
}

TEST(TerminalText, ThroughAPipeIsByteExact)
{
    CTempDir dir;
    CProcessResult result = RunVyrview({"load", WriteEscapingRecording(dir)});
    ASSERT_EQ(0, result.status);
    EXPECT_THAT(result.out, testing::HasSubstr("mapname='" + ESCAPING_MAP + "'"));
}

TEST(TerminalText, OnATerminalShowsControlCharactersEscaped)
{
    CTempDir dir;
    CPtyProcess vekhost({VEKHOST_PATH, "-v", "-m", VYRVIEW_MODULE_DIR, "-m", dir.Path() + "/\x1b[2J", "load",
                         WriteEscapingRecording(dir)});
    ASSERT_TRUE(vekhost.Started());
    EXPECT_TRUE(vekhost.WaitFor("Vonex server core is shutting down"));
    EXPECT_EQ(0, vekhost.EndInput());
    EXPECT_THAT(vekhost.Output(), testing::HasSubstr("mapname='\\x1b]0;owned\\x07\\x1b[31mred'"));
    EXPECT_THAT(vekhost.Output(), testing::HasSubstr("Vonex Scanning modules path: " + dir.Path() + "/\\x1b[2J/"));
    EXPECT_EQ(std::string::npos, vekhost.Output().find('\x1b'));
}

// A copy of vekhost whose allocations fail: operator new from its Nth call
// (counted once vekhost has started), or calloc for the picture buffer.
struct COutOfMemoryCase
{
    const char* name;
    const char* setting;
    std::string message;
};

void PrintTo(const COutOfMemoryCase& c, std::ostream* os)
{
    *os << c.name;
}

const COutOfMemoryCase OUT_OF_MEMORY_CASES[] = {
    {"FirstNew", "VEKHOST_FAIL_NEW_FROM=1", "vekhost: out of memory\n"},
    {"TenthNew", "VEKHOST_FAIL_NEW_FROM=10", "vekhost: out of memory\n"},
    {"HundredthNew", "VEKHOST_FAIL_NEW_FROM=100", "vekhost: out of memory\n"},
    {"ThousandthNew", "VEKHOST_FAIL_NEW_FROM=1000", "vekhost: out of memory\n"},
    {"PictureBuffer", "VEKHOST_FAIL_CALLOC_FROM=1000000",
     "vekhost: out of memory: a 1024x768 picture needs 3145728 bytes\n"},
};

class OutOfMemory : public testing::TestWithParam<COutOfMemoryCase>
{
};

TEST_P(OutOfMemory, EndsTheRunWithOneLineAndStatus1)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "path.dat", VYR_V2, {{0, 0, 0}, {100, 100, 0}});
    CProcessResult result = RunProcess({"/usr/bin/env", GetParam().setting, FAILING_ALLOC_BIN, "-q", "-m",
                                        VYRVIEW_MODULE_DIR, "load", recording, "-o", dir.File("view.png")});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(GetParam().message, result.err);
}

INSTANTIATE_TEST_SUITE_P(Hostile, OutOfMemory, testing::ValuesIn(OUT_OF_MEMORY_CASES),
                         [](const testing::TestParamInfo<COutOfMemoryCase>& info) { return info.param.name; });

} // namespace
