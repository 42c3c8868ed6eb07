// What a hostile but realistic user hands vekhost: half-copied and doubled
// modules, FIFOs, folders and devices where files belong, NaN coordinates,
// a full disk, escape sequences in names, odd command lines, and memory
// that runs out. Each gets one clear line and its exit status: never a
// crash, a hang, a lost picture or a plugin run twice.

#include <elf.h>
#include <math.h>
#include <signal.h>
#include <stddef.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pngread.h"
#include "ptyprocess.h"
#include "read_file.h"
#include "vekhost_run.h"

namespace
{

const std::string USAGE = "usage: vekhost [options] [action]...   (vekhost --help for more)\n";
const std::string VYRVIEW_SO = std::string(VYRVIEW_MODULE_DIR) + "/vyrview.so";
const std::string PROBE_DIR = std::string(FIXTURE_MODULE_DIR) + "/probe";

// The entry functions a module-system log shows being called.
size_t EntriesCalled(const std::string& log)
{
    // The prefix is 25 characters long. The closing quote at the end of the line sets a call apart
    // from the line "... returned NULL, unloading.", which starts the same way. An empty line
    // fails the comparison first, so back() is not reached for it.
    size_t count = 0;
    for (const std::string& line : Lines(log))
        count += line.compare(0, 25, "Enumerate interfaces on '") == 0 && line.back() == '\'';
    return count;
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

// The two log lines for a file that the module system would not load. They are matched as one
// text, so the reason must directly follow the path it belongs to.
std::string Refused(const std::string& path, const std::string& reason)
{
    return "dlopen '" + path + "' failed\n  dlerror: '" + reason + "'\n";
}

// A module folder holding vyrview and whatever a case adds beside it.
struct CModuleFolderCase
{
    // Also the ending of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    std::function<void(const CTempDir&)> add;
    // A part of the module-system log, given the folder.
    std::function<std::string(const std::string&)> logged;
    // How many entry functions run.
    size_t entries;
};

// GoogleTest calls this to show the parameter of a failing case; without it the structure would be
// printed as raw bytes.
void PrintTo(const CModuleFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Makes a step that writes the first bytes of vyrview as new.so. The length is captured by value,
// because the step runs long after this function has returned, and the module is read just then. A
// length beyond the file's size would give a whole copy, so the lengths must stay below it.
std::function<void(const CTempDir&)> Truncated(size_t length)
{
    return [length](const CTempDir& dir) { dir.Write("new.so", ReadFile(VYRVIEW_SO).substr(0, length)); };
}

// The temporary folder does not exist yet when the table is built, so this returns a function that
// makes the text once the folder is known: for "z.so" it expects the path folder + "/z.so" in the
// refusal.
std::function<std::string(const std::string&)> RefusedAs(const std::string& file, const std::string& reason)
{
    return [file, reason](const std::string& folder) { return Refused(folder + "/" + file, reason); };
}

// The text stops after the folder's slash, and as the test looks for a part of the log, either
// name may follow.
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
    {"NewlineInAName", [](const CTempDir& dir) { mkfifo(dir.File("a\nb.so").c_str(), 0600); },
     RefusedAs("a\\x0ab.so", "not a regular file"), 1},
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
    // The good module has to be there before the case adds its part: link() needs an existing
    // file, and the symbolic link names vyrview.so relative to this folder.
    dir.Write("vyrview.so", ReadFile(VYRVIEW_SO));
    GetParam().add(dir);
    CProcessResult result = RunVekhost({"-v", "-m", dir.Path(), "command", "x"});
    EXPECT_EQ(0, result.status) << result.err;
    // Compared whole, so a second plugin answering the same command would fail the case as surely
    // as none answering.
    EXPECT_EQ("vyrview: Command \"x\"\n", result.out);
    EXPECT_THAT(result.err, testing::HasSubstr(GetParam().logged(dir.Path())));
    EXPECT_EQ(GetParam().entries, EntriesCalled(result.err));
}

// The case's name replaces the index in the test's name, as in
// Hostile/HostileModuleFolder.IsReportedInTheLogAndTheGoodPluginStillRuns/Fifo.
INSTANTIATE_TEST_SUITE_P(Hostile, HostileModuleFolder, testing::ValuesIn(MODULE_FOLDER_CASES),
                         [](const testing::TestParamInfo<CModuleFolderCase>& info) { return info.param.name; });

// Runs the same actions over one copy and over three. Equal standard output shows that the surplus
// copies add nothing, and the exact standard error shows that two of them still make a single
// warning.
TEST(DuplicatePlugin, RunsOnceWithOneWarning)
{
    CTempDir single, triple;
    single.Write("vyrview.so", ReadFile(VYRVIEW_SO));
    for (const char* name : {"a.so", "b.so", "c.so"})
        triple.Write(name, ReadFile(VYRVIEW_SO));
    CProcessResult once = RunVekhost({"-q", "-m", single.Path(), "--file-types", "info"});
    CProcessResult thrice = RunVekhost({"-q", "-m", triple.Path(), "--file-types", "info"});
    // Stops here if the reference run failed, since two runs that fail alike would print the same
    // and prove nothing.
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
    // The exit status expected: 1 for a configuration or a load that is refused, 2 for a picture
    // name that is.
    int status;
    // Standard error, given the path.
    std::function<std::string(const std::string&)> err;
    // True where the plugin runs and its load dialog comes back without a file; the test then
    // expects the plugin's own account of that on standard output, and nothing there otherwise.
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

// The action beside -o gives the run something to do; the refusal must come first, since standard
// output is expected to stay empty.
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

// Each of the three uses meets a FIFO, a folder and a device. Reading /dev/zero has no end and
// writing to /dev/full fails for lack of space, so opening either would show as a hang or as
// another message. A folder given as the picture has its own wording.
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
    // The kind doubles as the path: "fifo" and "folder" are made in the temporary folder and
    // replaced by their new paths, while a device's path is used as it stands.
    std::string path = c.kind;
    if (path == "fifo")
    {
        path = dir.File("fifo");
        // Nothing holds the other end, so a plain blocking open of this FIFO would wait for ever;
        // a vekhost that opened it would hang instead of ending with its line.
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
    // The temporary folder passed last is the one the plugin reports as its basepath in the load
    // cases below.
    CProcessResult result = RunVekhost(args, "", dir.Path());
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(c.err(path), result.err);
    // The plugin has already asked for a file when the refusal comes, so it gets no name, prints
    // it as (null) and reports that its fopen failed. The refusal itself stands on standard error.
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
        // The braces close the stream, and so flush it, before vekhost reads the file. The spaces
        // alone fill the limit of 8 << 20 = 8388608 bytes, and the tags add 7 + 8 = 15, which
        // gives the 8388623 in the message.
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
    // The plugin's name as written into the configuration; it also ends the test's name, so it
    // must be unique and hold letters and digits.
    const char* listed;
    const char* listing;
};

// Names the case in test listings.
void PrintTo(const CChosenPluginCase& c, std::ostream* os)
{
    *os << c.listed;
}

class ConfigurationChoosesPlugins : public testing::TestWithParam<CChosenPluginCase>
{
};

// Both module folders are on the command line, so it is the configuration alone that leaves one
// plugin out.
TEST_P(ConfigurationChoosesPlugins, LoadsOnlyThoseAndSaysWhich)
{
    CTempDir dir;
    // The name stands between spaces in the element, while the message below must quote it without
    // them.
    std::string config = dir.Write("vonex.xml", std::string("<vonex><client name='vekhost'><api name='plugin'> ") +
                                                    GetParam().listed + " </api></client></vonex>");
    CProcessResult result =
        RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "-m", PROBE_DIR, "-c", config, "modules"});
    EXPECT_EQ(0, result.status);
    EXPECT_THAT(result.out, testing::HasSubstr(GetParam().listing));
    // Every listed plugin has one line with this text, so a count of 1 shows that the other plugin
    // is absent and not merely listed later.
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
const std::string LEFT_OUT =
    "vekhost: warning: plugin 'vyrview' drew 3 vertices in Draw3D that are not finite or "
    "lie beyond 16777216 on an axis; they are left out of the framing\n";

// No camera is given, so vekhost has to frame the nodes itself. The draw action and the picture
// each go through the views, which is why the exact standard error also proves that the warning is
// not repeated.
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
    // The red line must stay clear of the left and right edges and span more than 320 / 4 = 80
    // pixels. Framing that took in a node at 3e38 would shrink the two finite ones to a point.
    EXPECT_GT(red.minX, 2);
    EXPECT_LT(red.maxX, image.width - 3);
    EXPECT_GT(red.maxX - red.minX, image.width / 4) << "the finite nodes are framed, not a point";
}

// With the camera fixed the framing has no say, so this checks the drawing itself: the bad nodes
// must not move or hide the line between the good ones.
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
    // Both finite nodes lie 200 ahead and 50 to one side, a slope of 0.25, which projects to 52
    // pixels from the centre column: 160 - 52 = 108 and 160 + 52 = 212. They are level with the
    // camera, so the line lies on the centre row, 120.
    EXPECT_NEAR(108, red.minX, 3);
    EXPECT_NEAR(212, red.maxX, 3);
    EXPECT_NEAR(120, red.minY, 3);
    EXPECT_NEAR(120, red.maxY, 3);
}

// A single name of 304 characters, over the 255 that Linux file systems commonly allow for one, in
// a path that is short as a whole.
const std::string LONG_NAME = "/tmp/" + std::string(300, 'n') + ".png";
// The opposite of LONG_NAME: each part is short but the whole is over Linux's limit of 4096.
// Starting from 4 characters, 714 times 7 more reach 5002, and the file name makes it 5011.
std::string LongPath()
{
    std::string path = "/tmp";
    while (path.size() < 5000)
        path += "/folder";
    return path + "/view.png";
}

// Both limits must give the same message. The empty standard output shows that the info action did
// not run, although it comes before -o on the command line.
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
    // The shell takes the first argument after its script as $0, here vekhost's path, and the rest
    // as $@. The limit and the ignored signal both survive exec, so they hold for vekhost, and the
    // exit status is vekhost's own.
    std::vector<std::string> argv = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", VEKHOST_PATH,
                                     "-q", "-m", VYRVIEW_MODULE_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv);
}

TEST(PictureWrite, ThatFailsHalfWayKeepsThePreviousPicture)
{
    CTempDir dir;
    std::string picture = dir.File("view.png");
    // Made without the limit, so a complete picture is there to lose.
    ASSERT_EQ(0, RunVyrview({"--allow-empty", "--size", "1024x768", "-o", picture}).status);
    std::string previous = ReadFile(picture);
    // Shells count the 4 blocks in units of 512 or 1024 bytes, so the limit is 4096 bytes at most,
    // and a picture above that cannot be written whole.
    ASSERT_GT(previous.size(), 4096u) << "the picture must be larger than the limit";
    // The camera differs from the first run's, but the old picture must still be there byte for
    // byte afterwards.
    CProcessResult result = RunWithFileSizeLimit({"--allow-empty", "--size", "1024x768", "--camera", "0,0,0,0,0", "-o", picture});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: cannot write '" + picture + "': File too large\n", result.err);
    EXPECT_EQ(previous, ReadFile(picture));
    // Counts whatever the folder holds besides the picture, so a leftover is found under any name.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.path().filename() != "view.png";
    EXPECT_EQ(0u, entries) << "no temporary file is left behind";
}

// The entries of a folder other than those named.
std::vector<std::string> OtherEntries(const CTempDir& dir, const std::vector<std::string>& named)
{
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
    {
        std::string name = entry.path().lexically_relative(dir.Path()).string();
        if (std::find(named.begin(), named.end(), name) == named.end())
            others.push_back(name);
    }
    return others;
}

// -o onto a link: the picture goes where the links lead, as cp writes
// through them, and the link stays; a loop of links is refused.
struct CPictureLinkCase
{
    const char* name;
    // Makes "view.png" a link in dir.
    std::function<void(const CTempDir&)> link;
    // Where the picture is written, or null when it is refused.
    const char* written;
    int status;
    const char* reason;
};

void PrintTo(const CPictureLinkCase& c, std::ostream* os)
{
    *os << c.name;
}

const CPictureLinkCase PICTURE_LINK_CASES[] = {
    {"DanglingLink",
     [](const CTempDir& dir) {
         mkdir(dir.File("pictures").c_str(), 0755);
         symlink("pictures/new.png", dir.File("view.png").c_str());
     },
     "pictures/new.png", 0, ""},
    {"DanglingLinkToALink",
     [](const CTempDir& dir) {
         mkdir(dir.File("pictures").c_str(), 0755);
         symlink(dir.File("pictures/next").c_str(), dir.File("view.png").c_str());
         symlink("new.png", dir.File("pictures/next").c_str());
     },
     "pictures/new.png", 0, ""},
    {"LinkToItself", [](const CTempDir& dir) { symlink("view.png", dir.File("view.png").c_str()); }, nullptr, 1,
     "Too many levels of symbolic links"},
    {"LoopOfTwoLinks",
     [](const CTempDir& dir) {
         symlink("other.png", dir.File("view.png").c_str());
         symlink("view.png", dir.File("other.png").c_str());
     },
     nullptr, 1, "Too many levels of symbolic links"},
};

class PictureLink : public testing::TestWithParam<CPictureLinkCase>
{
};

TEST_P(PictureLink, IsWrittenThroughOrRefusedAsALoop)
{
    const CPictureLinkCase& c = GetParam();
    CTempDir dir;
    c.link(dir);
    std::string picture = dir.File("view.png");
    std::string before = std::filesystem::read_symlink(picture).string();
    CProcessResult result = RunVyrview({"--allow-empty", "--size", "64x48", "-o", picture});
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(c.written ? "" : "vekhost: cannot write '" + picture + "': " + c.reason + "\n", result.err);
    EXPECT_TRUE(std::filesystem::is_symlink(picture));
    EXPECT_EQ(before, std::filesystem::read_symlink(picture).string());
    std::vector<std::string> named = {"view.png", "other.png", "pictures", "pictures/next"};
    if (c.written)
    {
        CImage image;
        EXPECT_TRUE(ReadPng(dir.File(c.written), image));
        named.push_back(c.written);
    }
    EXPECT_THAT(OtherEntries(dir, named), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Hostile, PictureLink, testing::ValuesIn(PICTURE_LINK_CASES),
                         [](const testing::TestParamInfo<CPictureLinkCase>& info) { return info.param.name; });

// A signal that ends vekhost while it writes the picture (raised by the
// program's copy at the temporary file's fsync) leaves neither the
// temporary file nor a changed picture, and ends it as the signal does.
class PictureSignal : public testing::TestWithParam<int>
{
};

TEST_P(PictureSignal, RemovesTheTemporaryFile)
{
    CTempDir dir;
    std::string picture = dir.File("view.png");
    ASSERT_EQ(0, RunVyrview({"--allow-empty", "--size", "64x48", "-o", picture}).status);
    std::string previous = ReadFile(picture);
    CProcessResult result =
        RunProcess({"/usr/bin/env", "VEKHOST_SIGNAL_AT_FSYNC=" + std::to_string(GetParam()), SIGNAL_AT_FSYNC_BIN, "-q",
                    "-m", VYRVIEW_MODULE_DIR, "--allow-empty", "--size", "80x60", "-o", picture});
    EXPECT_EQ(128 + GetParam(), result.status) << result.err;
    EXPECT_EQ(previous, ReadFile(picture));
    EXPECT_THAT(OtherEntries(dir, {"view.png"}), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Hostile, PictureSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) { return std::string(strsignal(info.param)); });

// new-plugin on a disk that fills up at its first file (a file-size limit
// of no block, or of four, in which the file is cut short): what it made is
// taken back, so that the same command succeeds once there is room.
struct CNewPluginFullCase
{
    const char* name;
    const char* blocks;
    // The folder new-plugin is given, within the test's folder, and the
    // part of it that exists before.
    const char* folder;
    const char* existing;
};

void PrintTo(const CNewPluginFullCase& c, std::ostream* os)
{
    *os << c.name;
}

const CNewPluginFullCase NEW_PLUGIN_FULL_CASES[] = {
    {"NoRoomInANewFolder", "0", "hello", nullptr},
    {"RoomForPartOfAFile", "4", "hello", nullptr},
    {"NewParentFolders", "0", "a/b/hello", nullptr},
    {"AnEmptyFolderThatExists", "4", "hello", "hello"},
};

class NewPluginOnAFullDisk : public testing::TestWithParam<CNewPluginFullCase>
{
};

TEST_P(NewPluginOnAFullDisk, LeavesNothingBehind)
{
    const CNewPluginFullCase& c = GetParam();
    CTempDir dir;
    if (c.existing)
    {
        ASSERT_EQ(0, mkdir(dir.File(c.existing).c_str(), 0755));
    }
    std::string folder = dir.File(c.folder);
    CProcessResult full =
        RunProcess({"/bin/sh", "-c", std::string("trap '' XFSZ; ulimit -f ") + c.blocks + "; exec \"$0\" \"$@\"",
                    VEKHOST_PATH, "new-plugin", "hello", folder});
    EXPECT_EQ(1, full.status);
    EXPECT_EQ("vekhost: cannot write '" + folder + "/CMakeLists.txt': File too large\n", full.err);
    EXPECT_EQ("", full.out);
    std::vector<std::string> existing;
    if (c.existing)
        existing.push_back(c.existing);
    EXPECT_THAT(OtherEntries(dir, existing), testing::IsEmpty());
    CProcessResult again = RunVekhost({"new-plugin", "hello", folder});
    EXPECT_EQ(0, again.status) << again.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/plugin.cpp"));
}

INSTANTIATE_TEST_SUITE_P(Hostile, NewPluginOnAFullDisk, testing::ValuesIn(NEW_PLUGIN_FULL_CASES),
                         [](const testing::TestParamInfo<CNewPluginFullCase>& info) { return info.param.name; });

// A map name that would retitle the terminal's window and turn its text red.
const std::string ESCAPING_MAP = "\x1b]0;owned\x07\x1b[31mred";

std::string WriteEscapingRecording(const CTempDir& dir)
{
    vyrrecord_t record;
    record.mapname = ESCAPING_MAP;
    record.positions = {{0, 0, 0}};
    return WriteRecording(dir, "path.dat", record);
}

// Output that goes to a pipe may be read by a program, so the map name has to arrive with its
// control bytes unchanged.
TEST(TerminalText, ThroughAPipeIsByteExact)
{
    CTempDir dir;
    CProcessResult result = RunVyrview({"load", WriteEscapingRecording(dir)});
    ASSERT_EQ(0, result.status);
    EXPECT_THAT(result.out, testing::HasSubstr("mapname='" + ESCAPING_MAP + "'"));
}

// The same recording with a terminal as output, plus a module folder whose name clears the screen.
// The -v option brings that folder's name into the log, so the plugin's text and the module
// system's are both checked.
TEST(TerminalText, OnATerminalShowsControlCharactersEscaped)
{
    CTempDir dir;
    CPtyProcess vekhost({VEKHOST_PATH, "-v", "-m", VYRVIEW_MODULE_DIR, "-m", dir.Path() + "/\x1b[2J", "load",
                         WriteEscapingRecording(dir)});
    ASSERT_TRUE(vekhost.Started());
    // Waits for a line from the shutdown, so that the mapname and the log lines have been printed
    // before the output is examined.
    EXPECT_TRUE(vekhost.WaitFor("Vonex server core is shutting down"));
    EXPECT_EQ(0, vekhost.EndInput());
    EXPECT_THAT(vekhost.Output(), testing::HasSubstr("mapname='\\x1b]0;owned\\x07\\x1b[31mred'"));
    EXPECT_THAT(vekhost.Output(), testing::HasSubstr("Vonex Scanning modules path: " + dir.Path() + "/\\x1b[2J/"));
    EXPECT_EQ(std::string::npos, vekhost.Output().find('\x1b'));
}

// Texts from outside on a terminal: a command list with ESC, a C1 control
// in UTF-8 and a raw C1 byte beside a UTF-8 letter; an unknown action;
// libxml2's reason for refusing a configuration file (CONFIG in the
// arguments), which names its line rather than quoting it.
struct CTerminalTextCase
{
    const char* name;
    // An argument that is exactly CONFIG is replaced by the path of the configuration file, which
    // is known just when the test runs.
    std::vector<std::string> args;
    // Written to config.xml in every case, and empty where the arguments do not use it.
    std::string config;
    // In order; the last is the end of the output.
    std::vector<std::string> shown;
    int status;
};

void PrintTo(const CTerminalTextCase& c, std::ostream* os)
{
    *os << c.name;
}

const CTerminalTextCase TERMINAL_TEXT_CASES[] = {
    {"CommandList",
     {"-q", "-m", std::string(HOSTILE_FIXTURE_DIR) + "/controls.so", "commands"},
     "",
     {"Red\\x1b[31m\r\n", "C1\\u009b2J\r\n", "Raw\\x9b2J\r\n", "Caf\xc3\xa9\r\n"},
     0},
    {"UnknownAction",
     {"x\x1b[2Jy\x9bz"},
     "",
     {"vekhost: unknown action 'x\\x1b[2Jy\\x9bz'\r\n", "--help for more)\r\n"},
     2},
    {"ConfigurationNamedByLibxml2",
     {"-c", "CONFIG", "-m", std::string(HOSTILE_FIXTURE_DIR) + "/plain.so", "info"},
     "<vonex>\x1b[31m</vonex>\n",
     {"config.xml' line 1: PCDATA invalid Char value 27\r\n", "(missing, or not well-formed XML)\r\n"},
     1},
};

class TerminalTextFromOutside : public testing::TestWithParam<CTerminalTextCase>
{
};

TEST_P(TerminalTextFromOutside, IsShownEscapedButItsLetters)
{
    CTempDir dir;
    dir.Write("config.xml", GetParam().config);
    std::vector<std::string> argv = {VEKHOST_PATH};
    for (const std::string& arg : GetParam().args)
        argv.push_back(arg == "CONFIG" ? dir.File("config.xml") : arg);
    CPtyProcess vekhost(argv);
    ASSERT_TRUE(vekhost.Started());
    for (const std::string& text : GetParam().shown)
        EXPECT_TRUE(vekhost.WaitFor(text)) << text;
    EXPECT_EQ(GetParam().status, vekhost.EndInput());
    // Neither ESC nor the byte 0x9b may be left anywhere. The accented letter is the bytes c3 a9,
    // so it does not set off this search.
    EXPECT_EQ(std::string::npos, vekhost.Output().find_first_of("\x1b\x9b"));
}

INSTANTIATE_TEST_SUITE_P(Hostile, TerminalTextFromOutside, testing::ValuesIn(TERMINAL_TEXT_CASES),
                         [](const testing::TestParamInfo<CTerminalTextCase>& info) { return info.param.name; });

// A copy of vekhost whose allocations fail: operator new from its Nth call
// (counted once vekhost has started), or calloc for the picture buffer.
// Which code an Nth allocation falls in moves as the code changes: the line
// names the module or the host's step it fell in, or says no more than that
// memory ran out (a plugin's own allocation is named exactly in the runaway
// tests).
struct COutOfMemoryCase
{
    const char* name;
    // An assignment that env puts into the child's environment, so the test process itself keeps
    // its memory.
    const char* setting;
    // The line, exactly; "" for one line of either form above.
    std::string message;
};

void PrintTo(const COutOfMemoryCase& c, std::ostream* os)
{
    *os << c.name;
}

const COutOfMemoryCase OUT_OF_MEMORY_CASES[] = {
    {"FirstNew", "VEKHOST_FAIL_NEW_FROM=1", ""},
    {"TenthNew", "VEKHOST_FAIL_NEW_FROM=10", ""},
    {"HundredthNew", "VEKHOST_FAIL_NEW_FROM=100", ""},
    {"ThousandthNew", "VEKHOST_FAIL_NEW_FROM=1000", ""},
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
    if (GetParam().message.empty())
        EXPECT_THAT(result.err, testing::MatchesRegex("vekhost: (out of memory|[^\n]+ ran out of memory in [^\n]+)\n"));
    else
        EXPECT_EQ(GetParam().message, result.err);
}

INSTANTIATE_TEST_SUITE_P(Hostile, OutOfMemory, testing::ValuesIn(OUT_OF_MEMORY_CASES),
                         [](const testing::TestParamInfo<COutOfMemoryCase>& info) { return info.param.name; });

// Modules that misbehave towards their host: threads left running in them,
// exit, abort, signal handlers switched off, exceptions, GL left open. Each misbehaviour is
// one module built from hostile/hostile_plugin.cpp. In the texts, MODULE
// stands for the module's path and VEKHOST for vekhost's.
struct CMisbehaviourCase
{
    const char* name;
    // The module's file name without .so, which HostileModule turns into a path.
    const char* fixture;
    std::vector<std::string> actions;
    // A run ended by a signal has 128 plus the signal's number, so 128 + 6 = 134 for SIGABRT on
    // Linux. A module that calls exit gets 1 whatever it passed, even exit(0), so that a run cut
    // short does not look like a success.
    int status;
    // Shows how far the run came: where a command fails between two Prints, the text of the first
    // is expected and that of the second is not.
    std::string out;
    std::string err;
};

void PrintTo(const CMisbehaviourCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string HostileModule(const std::string& fixture)
{
    return std::string(HOSTILE_FIXTURE_DIR) + "/" + fixture + ".so";
}

// Replaces each placeholder wherever it stands. The search starts again from the front after a
// replacement, so a path must not contain the placeholder it stands in for, or the loop would not
// end. Matching is by case, which leaves the "vekhost:" at the start of a message alone.
std::string Expanded(std::string text, const std::string& module)
{
    const std::pair<std::string, std::string> NAMES[] = {{"MODULE", module}, {"VEKHOST", VEKHOST_PATH}};
    for (const auto& name : NAMES)
        for (size_t at; (at = text.find(name.first)) != std::string::npos;)
            text.replace(at, name.first.size(), name.second);
    return text;
}

// Ends in a space because each case appends its own actions, so the command shown repeats the run
// that crashed.
const std::string DEBUGGER =
    "vekhost: to see where, run it under a debugger: gdb --args VEKHOST --keep-loaded -q -m MODULE ";

// What "modules" lists of the namethrows fixture, whose GetName gives nothing.
const std::string MODULES_LISTING =
    "vekhost headless editor host " PROJECT_VERSION "\nnamethrows fixture plugin\nplugin 'namethrows': \n";

// Laid out by hand: a case a line or two.
// clang-format off
const CMisbehaviourCase MISBEHAVIOUR_CASES[] = {
    {"ThreadStartedInTheConstructor", "thread", {"command", "Print"}, 0, "hostile: print\n",
     "vekhost: warning: module 'MODULE' started a thread that still runs; the modules stay mapped until vekhost "
     "ends\n"},
    {"ThreadStartedByAModuleThatDeclines", "threaddeclines", {"command", "Print"}, 1, "",
     "vekhost: module 'MODULE' declined to load: its Vonex_EnumerateInterfaces returned no client (it refused the "
     "interface version \"3\", or the module system refused one of its declarations)\n"
     "vekhost: warning: module 'MODULE' started a thread that still runs; the modules stay mapped until vekhost "
     "ends\n"
     "vekhost: no plugin could be loaded or resolved; module files tried: MODULE\n"},
    {"ExitInTheConstructor", "exitctor", {"command", "Print"}, 1, "",
     "vekhost: module 'MODULE' called exit(7) in its static constructors\n"},
    {"ExitInTheEntryFunction", "exitentry", {"command", "Print"}, 1, "",
     "vekhost: module 'MODULE' called exit(0) in Vonex_EnumerateInterfaces\n"},
    {"ExitInACommand", "plain", {"command", "Print", "command", "Exit", "command", "Print"}, 1, "hostile: print\n",
     "vekhost: plugin 'plain' called exit(0) in command 'Exit'\n"},
    {"AbortInTheConstructor", "abortctor", {"info"}, 128 + SIGABRT, "",
     "vekhost: module 'MODULE' crashed with SIGABRT in its static constructors\n" + DEBUGGER + "info\n"},
    {"CrashAfterSwitchingTheHandlersOff", "nosignals", {"command", "Print", "command", "Crash"}, 128 + SIGSEGV,
     "hostile: print\n",
     "vekhost: warning: plugin 'nosignals' changed the handler of SIGSEGV in VEKPlug_Init; vekhost put its own back\n"
     "vekhost: plugin 'nosignals' crashed with SIGSEGV in command 'Crash'\n" + DEBUGGER +
         "command Print command Crash\n"},
    {"InterruptInACommand", "plain", {"command", "Interrupt", "command", "Print"}, 128 + SIGINT, "",
     "vekhost: plugin 'plain' was interrupted by SIGINT in command 'Interrupt'\n"},
    {"ThrowInInit", "initthrows", {"command", "Print"}, 1, "",
     "vekhost: plugin 'initthrows' threw int in VEKPlug_Init\nvekhost: no plugin could be initialised\n"},
    {"ThrowInACommand", "plain", {"command", "Throw", "command", "Print"}, 1, "",
     "vekhost: plugin 'plain' threw std::runtime_error in command 'Throw': hostile fixture refuses the command\n"},
    {"UnbalancedDraws", "unbalanced", {"draw", "draw", "command", "Print"}, 0, "hostile: print\n",
     "vekhost: warning: plugin 'unbalanced' left a glBegin without its glEnd and a modelview glPushMatrix without its "
     "glPopMatrix in Draw3D of the 3D view; vekhost closed them\n"},
    {"ThrowInADraw", "drawthrows", {"command", "Print", "draw", "command", "Print"}, 1, "hostile: print\n",
     "vekhost: plugin 'drawthrows' threw std::logic_error in Draw3D: hostile fixture cannot draw\n"},
    {"ThrowInGetName", "namethrows", {"modules", "command", "Print"}, 1, MODULES_LISTING,
     "vekhost: plugin 'namethrows' threw std::length_error in VEKPlug_GetName: hostile fixture has no name\n"},
};
// clang-format on

// The children may die by design, so valgrind's run leaves these out ("Death").
class MisbehavingModuleDeathTest : public testing::TestWithParam<CMisbehaviourCase>
{
};

// Compares status and both streams whole, so an extra line fails a case as much as a missing one.
// The cases expecting status 0 are those where vekhost can carry on after a warning.
TEST_P(MisbehavingModuleDeathTest, IsNamedInOneLineWithATruthfulStatus)
{
    const CMisbehaviourCase& c = GetParam();
    // Ctrl-C must reach vekhost as at a terminal, whatever this process
    // inherited.
    signal(SIGINT, SIG_DFL);
    std::string module = HostileModule(c.fixture);
    std::vector<std::string> args = {"-q", "-m", module};
    args.insert(args.end(), c.actions.begin(), c.actions.end());
    CProcessResult result = RunVekhost(args);
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(c.out, result.out);
    EXPECT_EQ(Expanded(c.err, module), result.err);
}

INSTANTIATE_TEST_SUITE_P(Hostile, MisbehavingModuleDeathTest, testing::ValuesIn(MISBEHAVIOUR_CASES),
                         [](const testing::TestParamInfo<CMisbehaviourCase>& info) { return info.param.name; });

// A module found in a folder, not given as a file, is still the one named:
// the server tells which module's constructors run.
TEST(MisbehavingModuleDeathTest, FoundInAFolderIsNamedForHandlersItSwitchedOff)
{
    CTempDir dir;
    std::string module =
        dir.Write("nosignalsatload.so", ReadFile(std::string(HOSTILE_FIXTURE_DIR) + "/nosignalsatload.so"));
    chmod(module.c_str(), 0755);
    // The warning must name the file that was found, while the debugger command repeats the
    // folder, as it was given here.
    CProcessResult result = RunVekhost({"-q", "-m", dir.Path(), "command", "Crash"});
    EXPECT_EQ(128 + SIGSEGV, result.status);
    EXPECT_EQ("vekhost: warning: module '" + module +
                  "' changed the handler of SIGSEGV in its static constructors; vekhost put its own back\n"
                  "vekhost: plugin 'nosignalsatload' crashed with SIGSEGV in command 'Crash'\n"
                  "vekhost: to see where, run it under a debugger: gdb --args " +
                  VEKHOST_PATH + " --keep-loaded -q -m " + dir.Path() + " command Crash\n",
              result.err);
}

// A crash inside the renderer while it makes its context is the renderer's,
// though a plugin's drawing asked for it: a stand-in renderer found first on
// the library path crashes there.
TEST(MisbehavingModuleDeathTest, ARendererThatCrashesMakingItsContextIsNamed)
{
    CTempDir dir;
    // Written under the library's soname, since that is the file name the dynamic loader looks for
    // in the folders of LD_LIBRARY_PATH.
    dir.Write(RENDERER_SONAME, ReadFile(CRASHING_RENDERER));
    std::string recording = WriteRecording(dir, "path.dat", VYR_V2, {{0, 0, 0}, {100, 100, 0}});
    std::string picture = dir.File("path.png");
    CProcessResult result = RunProcess({"/usr/bin/env", "LD_LIBRARY_PATH=" + dir.Path(), VEKHOST_PATH, "-q", "-m",
                                        VYRVIEW_MODULE_DIR, "load", recording, "-o", picture});
    EXPECT_EQ(128 + SIGSEGV, result.status);
    EXPECT_EQ("vekhost: Mesa's offscreen renderer crashed with SIGSEGV in the making of its OpenGL context\n"
              "vekhost: to see where, run it under a debugger: gdb --args " +
                  std::string(VEKHOST_PATH) + " --keep-loaded -q -m " + VYRVIEW_MODULE_DIR + " load " + recording +
                  " -o " + picture + "\n",
              result.err);
}

// Standard output that cannot take the console: the run fails with one line.
struct COutputErrorCase
{
    const char* name;
    // Where the shell sends vekhost's standard output.
    const char* redirection;
    // MODULE stands for the path of the plain fixture and is filled in when the test runs.
    std::vector<std::string> args;
    std::string err;
};

void PrintTo(const COutputErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

// A full device accepts the open and fails the write, while >&- leaves no descriptor 1 at all,
// hence the two system messages. In the last case output works until the plugin closes it, so the
// line names the plugin and the command instead. The --help case shows that the rule holds with no
// plugin involved.
const COutputErrorCase OUTPUT_ERROR_CASES[] = {
    {"Full", ">/dev/full", {"-q", "-m", "MODULE", "command", "Print"},
     "vekhost: cannot write to standard output: No space left on device\n"},
    {"HelpIntoAFullDevice", ">/dev/full", {"--help"},
     "vekhost: cannot write to standard output: No space left on device\n"},
    {"ClosedBeforeTheStart", ">&-", {"-q", "-m", "MODULE", "command", "Print"},
     "vekhost: cannot write to standard output: Bad file descriptor\n"},
    {"ClosedByAPlugin", "", {"-q", "-m", "MODULE", "command", "Close", "command", "Print"},
     "vekhost: cannot write to standard output: plugin 'plain' closed it in command 'Close'\n"},
};

class OutputError : public testing::TestWithParam<COutputErrorCase>
{
};

TEST_P(OutputError, EndsTheRunWithOneLineAndStatus1)
{
    const COutputErrorCase& c = GetParam();
    // The redirection is pasted into the script after the arguments, and an empty one leaves
    // standard output as it is. With exec the shell is replaced, so the status is vekhost's.
    std::vector<std::string> argv = {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirection, VEKHOST_PATH};
    // Each argument passes through Expanded, which leaves those without a placeholder unchanged.
    for (const std::string& arg : c.args)
        argv.push_back(Expanded(arg, HostileModule("plain")));
    CProcessResult result = RunProcess(argv);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(c.err, result.err);
}

INSTANTIATE_TEST_SUITE_P(Hostile, OutputError, testing::ValuesIn(OUTPUT_ERROR_CASES),
                         [](const testing::TestParamInfo<COutputErrorCase>& info) { return info.param.name; });

// A module whose library from its own folder ($ORIGIN/../lib) is cut short
// beside vyrview: the loader would end the run with SIGBUS mapping it.
TEST(ModuleLibrary, CutShortIsRefusedNamingItAndTheOtherPluginRuns)
{
    CTempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("mods").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dir.File("lib").c_str(), 0755));
    std::string module = dir.Write("mods/runpath.so", ReadFile(std::string(RUNPATH_FIXTURE_DIR) + "/mods/runpath.so"));
    dir.Write("mods/vyrview.so", ReadFile(VYRVIEW_SO));
    dir.Write("lib/libfixturelib.so",
              ReadFile(std::string(RUNPATH_FIXTURE_DIR) + "/lib/libfixturelib.so").substr(0, 4096));
    CProcessResult result = RunVekhost({"-p", "vyrview", "-m", dir.File("mods"), "commands"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n", result.out);
    EXPECT_EQ(Refused(module, "its library '" + dir.Path() +
                                  "/mods/../lib/libfixturelib.so': truncated: segment past the end of the file"),
              result.err);
}

// A module built for AArch64 is named so, not called missing as the loader would.
TEST(ForeignModule, IsRefusedNamingBothMachines)
{
#ifndef __x86_64__
    GTEST_SKIP() << "the texts name x86-64 as the host";
#endif
    CTempDir dir;
    std::string bytes = ReadFile(VYRVIEW_SO);
    uint16_t machine = EM_AARCH64;
    memcpy(&bytes[offsetof(Elf64_Ehdr, e_machine)], &machine, sizeof machine);
    std::string module = dir.Write("arm.so", bytes);
    CProcessResult result = RunVekhost({"-m", module, "commands"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(Refused(module, "built for aarch64, this host is x86-64") + "vekhost: module '" + module +
                  "' cannot be opened by the dynamic loader: built for aarch64, this host is x86-64\n"
                  "vekhost: no plugin could be loaded or resolved; module files tried: " +
                  module + "\n",
              result.err);
}

} // namespace
