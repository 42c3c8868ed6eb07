// vekhost as a path viewer, through the real binary: failures that end the
// run with status 1 and keep an old picture, the usage errors of the
// command line, the 3D view from above, the marks the host draws over the
// plugin's path and the layers of --compare.

#include <math.h>
#include <sys/stat.h>

#include <map>

#include <gtest/gtest.h>

#include "pngread.h"
#include "read_file.h"
#include "redpixels.h"
#include "vekhost_run.h"

namespace
{

std::string Substitute(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& value : values)
        for (size_t at; (at = text.find(value.first)) != std::string::npos;)
            text.replace(at, value.first.size(), value.second);
    return text;
}

const std::vector<vyrposition_t> LINE = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};

// A run that names a file the plugin cannot draw: status 1, vekhost's own
// lines on standard error exactly, and the picture of an earlier run kept.
// {in} stands for the file named, {out} for the picture.
struct CFailureCase
{
    const char* name;
    // What {in} is: "missing", "folder", "empty", "garbage" or "header".
    const char* input;
    std::vector<std::string> args;
    std::string err;
    int status;
    // Whether the picture is written (over the old one).
    bool written;
};

void PrintTo(const CFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string NOTHING_DRAWN = "vekhost: nothing was drawn in the 3D view; not writing '{out}'\n";

const CFailureCase FAILURE_CASES[] = {
    {"MissingFile", "missing", {"load", "{in}", "-o", "{out}"},
     "vekhost: '{in}': No such file or directory\n" + NOTHING_DRAWN, 1, false},
    {"MissingFileWithoutPicture", "missing", {"load", "{in}", "info"}, "vekhost: '{in}': No such file or directory\n", 1,
     false},
    {"MissingAnswer", "missing", {"answer", "{in}", "command", "LOAD..."}, "vekhost: '{in}': No such file or directory\n",
     1, false},
    {"Folder", "folder", {"load", "{in}", "-o", "{out}"},
     "vekhost: not opening '{in}': not a regular file\n" + NOTHING_DRAWN, 1, false},
    {"EmptyFile", "empty", {"load", "{in}", "-o", "{out}"}, NOTHING_DRAWN, 1, false},
    {"Garbage", "garbage", {"load", "{in}", "-o", "{out}"}, NOTHING_DRAWN, 1, false},
    {"CutInTheHeader", "header", {"load", "{in}", "-o", "{out}"}, NOTHING_DRAWN, 1, false},
    {"NothingLoaded", "empty", {"-o", "{out}"}, NOTHING_DRAWN, 1, false},
    {"EmptyAllowed", "empty", {"--allow-empty", "load", "{in}", "-o", "{out}"}, "", 0, true},
    {"MissingStillFailsWhenAllowed", "missing", {"--allow-empty", "load", "{in}", "-o", "{out}"},
     "vekhost: '{in}': No such file or directory\n", 1, true},
    {"GoodAfterMissingStillFails", "missing", {"load", "{in}", "load", "{good}", "-o", "{out}"},
     "vekhost: '{in}': No such file or directory\n", 1, true},
};

class FailureTest : public testing::TestWithParam<CFailureCase>
{
};

std::string MakeInput(const CTempDir& dir, const std::string& kind)
{
    std::string path = dir.File("input.dat");
    if (kind == "folder")
        mkdir(path.c_str(), 0755);
    else if (kind == "empty")
        dir.Write("input.dat", "");
    else if (kind == "garbage")
        dir.Write("input.dat", std::string(500, '\x7f'));
    else if (kind == "header")
        dir.Write("input.dat", ReadFile(WriteRecording(dir, "whole.dat", VYR_V3_FIXED, LINE)).substr(0, 40));
    else if (kind == "other")
        WriteRecording(dir, "input.dat", VYR_V2, {{0, 0, 0}, {0, 0, 50}});
    return path;
}

TEST_P(FailureTest, EndsWithStatusOneAndKeepsTheOldPicture)
{
    const CFailureCase& c = GetParam();
    CTempDir dir;
    std::map<std::string, std::string> values = {{"{in}", MakeInput(dir, c.input)},
                                                 {"{out}", dir.Write("old.png", "an earlier picture")},
                                                 {"{good}", WriteRecording(dir, "good.dat", VYR_V2, LINE)}};
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(Substitute(arg, values));
    CProcessResult result = RunVyrview(args);
    EXPECT_EQ(Substitute(c.err, values), result.err);
    EXPECT_EQ(c.status, result.status);
    bool old = ReadFile(values["{out}"]) == "an earlier picture";
    EXPECT_EQ(!c.written, old);
}

INSTANTIATE_TEST_SUITE_P(Viewer, FailureTest, testing::ValuesIn(FAILURE_CASES),
                         [](const testing::TestParamInfo<CFailureCase>& info) { return info.param.name; });

// Usage errors of the command line: status 2, the reason and the usage.
struct CUsageCase
{
    const char* name;
    std::vector<std::string> args;
    std::string err;
};

void PrintTo(const CUsageCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string USAGE = "usage: vekhost [options] [action]...   (vekhost --help for more)\n";

const CUsageCase USAGE_CASES[] = {
    {"ExistingFileAsAction", {"run.dat"}, "vekhost: unknown action 'run.dat'; to load the file, write 'load run.dat'\n"},
    {"MissingFileAsAction", {"gone.dat"}, "vekhost: unknown action 'gone.dat'\n"},
    {"SubcommandAfterOptions",
     {"-q", "view"},
     "vekhost: 'view' is a subcommand and comes first, before the options: vekhost view ...\n"},
    {"ValidateAfterAnAction",
     {"info", "validate"},
     "vekhost: 'validate' is a subcommand and comes first, before the options: vekhost validate ...\n"},
    {"PictureNotPng", {"-o", "x.jpg"}, "vekhost: 'x.jpg' does not end in .png: -o writes PNG pictures only\n"},
    {"RenderTwice", {"-o", "a.png", "--render", "b.png"}, "vekhost: option '--render' is given more than once\n"},
    {"PluginTwice", {"-p", "a", "-p", "a"}, "vekhost: option '--plugin' is given more than once\n"},
    {"ConfigTwice", {"-c", "a.xml", "--config=b.xml"}, "vekhost: option '--config' is given more than once\n"},
    {"SizeTwice", {"--size", "10x10", "--size", "10x10"}, "vekhost: option '--size' is given more than once\n"},
    {"BadCameraWord",
     {"--camera", "below"},
     "vekhost: bad camera 'below' (expected top, front, side or perspective, or X,Y,Z,YAW,PITCH)\n"},
    {"BadMark", {"--mark", "-1"}, "vekhost: bad mark '-1' (expected a vertex number from 0, e.g. 250)\n"},
    {"OptionAfterTheEnd", {"--", "-q"}, "vekhost: unknown action '-q'\n"},
};

class UsageTest : public testing::TestWithParam<CUsageCase>
{
};

TEST_P(UsageTest, IsStatusTwoWithTheReason)
{
    CTempDir dir;
    dir.Write("run.dat", "");
    std::vector<std::string> args = {"-m", VYRVIEW_MODULE_DIR};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    CProcessResult result = RunVekhost(args, "", dir.Path());
    EXPECT_EQ(GetParam().err + USAGE, result.err);
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("", result.out);
}

INSTANTIATE_TEST_SUITE_P(Viewer, UsageTest, testing::ValuesIn(USAGE_CASES),
                         [](const testing::TestParamInfo<CUsageCase>& info) { return info.param.name; });

TEST(Viewer, DashDashEndsTheOptionsSoAFileMayStartWithADash)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "-run.dat", VYR_V2, LINE);
    CProcessResult result = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "--", "load", "-run.dat", "stats"}, "", dir.Path());
    EXPECT_EQ("", result.err);
    EXPECT_EQ(0, result.status);
    EXPECT_NE(std::string::npos, result.out.find("vyrview: filename -run.dat\n")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("vekhost: 3D view: strip 1: 3 vertices, length 200,")) << result.out;
}

CImage Render(const std::vector<std::string>& args)
{
    CTempDir dir;
    std::string picture = dir.File("view.png");
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-o", picture});
    CProcessResult result = RunVyrview(all);
    EXPECT_EQ(0, result.status) << result.err;
    CImage image;
    EXPECT_TRUE(ReadPng(picture, image));
    return image;
}

TEST(Viewer, TopPresetOfAHelixIsARing)
{
    CTempDir dir;
    std::string recording = dir.File("helix.vyr_3.dat");
    ASSERT_EQ(0, RunProcess({VYRGEN_PATH, "--shape", "helix", "--nodes", "400", "--radius", "300", "--height", "600",
                             "--center", "1000,-2000,50", recording})
                     .status);
    CImage top = Render({"--no-marks", "--camera", "top", "--size", "400x300", "load", recording});
    ExpectRing(top, 0, 0, 400, 300);
    // From the side the helix is no ring: it rises over the whole height.
    CImage side = Render({"--no-marks", "--camera", "side", "--size", "400x300", "load", recording});
    CRedPixels red = RedIn(side, 0, 0, 400, 300);
    EXPECT_GT(red.maxY - red.minY, 300 / 2);
}

// With the camera of a known projection (see the render tests), the first
// vertex (200, -50, 0) lands on (212, 120) (the camera looks along +X, so
// -Y is on its right), the last (200, 50, 0) on (108, 120).
const std::vector<std::string> KNOWN_CAMERA = {"--camera", "0,0,0,0,0", "--size", "320x240"};

TEST(Viewer, MarksLieWhereTheFirstAndLastVerticesProject)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "path.dat", VYR_V2, {{200, -50, 0}, {200, 0, 0}, {200, 50, 0}});
    std::vector<std::string> args = KNOWN_CAMERA;
    args.insert(args.end(), {"load", recording});
    CImage marked = Render(args);
    CColorArea start = FindColor(marked, 26, 230, 51);
    ASSERT_GT(start.count, 20u);
    EXPECT_NEAR(212, start.cx, 1.5);
    EXPECT_NEAR(120, start.cy, 1.5);
    CColorArea end = FindColor(marked, 255, 255, 255, 80, 100, 60, 40);
    ASSERT_GT(end.count, 20u);
    EXPECT_NEAR(108, end.cx, 1.5);
    EXPECT_NEAR(120, end.cy, 1.5);
    // The path's own ends stay red inside the hollow marks.
    CRedArea red = FindRed(marked);
    EXPECT_NEAR(108, red.minX, 3);
    EXPECT_NEAR(212, red.maxX, 3);

    args.insert(args.begin(), "--no-marks");
    EXPECT_EQ(0u, FindColor(Render(args), 26, 230, 51).count);

    args.insert(args.begin(), {"--mark", "1"});
    CColorArea cross = FindColor(Render(args), 51, 230, 255);
    ASSERT_GT(cross.count, 10u);
    EXPECT_NEAR(160, cross.cx, 1.5);
    EXPECT_NEAR(120, cross.cy, 1.5);
}

TEST(Viewer, CompareShowsBothRunsAndALegend)
{
    CTempDir dir;
    std::string first = WriteRecording(dir, "first.vyr_2.dat", VYR_V2, {{200, -50, -40}, {200, 50, -40}});
    std::string second = WriteRecording(dir, "second.vyr_2.dat", VYR_V2, {{200, -50, 40}, {200, 50, 40}});
    std::vector<std::string> args = KNOWN_CAMERA;
    args.insert(args.end(), {"--no-marks", "--compare", "load", first, "load", second});
    CImage image = Render(args);
    // The newest run in the plugin's red above the middle, the first in the
    // first layer colour below it.
    CRedPixels red = RedIn(image, 0, 40, 320, 200);
    ASSERT_GT(red.at.size(), 50u);
    EXPECT_LT(red.cy + 40, 120);
    CColorArea layer = FindColor(image, 64, 129, 255, 0, 100, 320, 140);
    ASSERT_GT(layer.count, 50u);
    EXPECT_GT(layer.cy, 120);
    // The legend at the top-left: a swatch per run and their names in white.
    EXPECT_GT(FindColor(image, 64, 129, 255, 0, 0, 200, 90).count, 10u);
    EXPECT_GT(RedIn(image, 0, 0, 200, 90).at.size(), 10u);
    EXPECT_GT(FindColor(image, 235, 235, 235, 24, 0, 200, 90).count, 5u);

    // Without --compare there is no layer and no legend.
    args.erase(std::find(args.begin(), args.end(), "--compare"));
    CImage alone = Render(args);
    EXPECT_EQ(0u, FindColor(alone, 64, 129, 255).count);
    EXPECT_EQ(0u, FindColor(alone, 235, 235, 235, 0, 0, 200, 90).count);
}

std::vector<vyrposition_t> Circle(float radius, float cx, int nodes)
{
    std::vector<vyrposition_t> points;
    for (int i = 0; i < nodes; i++)
        points.push_back({cx + radius * cosf(i * 2 * (float)M_PI / (nodes - 1)),
                          radius * sinf(i * 2 * (float)M_PI / (nodes - 1)), 0});
    return points;
}

// Seen from above, a long run kept as a layer stays inside the picture
// when a small one is loaded after it: the frame holds every layer.
TEST(Viewer, CompareFramesEveryLayer)
{
    CTempDir dir;
    std::string wide = WriteRecording(dir, "wide.dat", VYR_V2, {{-2402, 0, 0}, {1067, 300, 0}});
    std::string small = WriteRecording(dir, "small.dat", VYR_V2, Circle(256, 0, 200));
    CImage image =
        Render({"--no-marks", "--camera", "top", "--size", "400x300", "--compare", "load", wide, "load", small});
    EXPECT_GT(FindColor(image, 64, 129, 255, 0, 100, 400, 200).count, 100u);
    EXPECT_EQ(0u, FindColor(image, 64, 129, 255, 0, 100, 4, 200).count) << "the layer runs off the left edge";
    EXPECT_EQ(0u, FindColor(image, 64, 129, 255, 396, 100, 4, 200).count) << "the layer runs off the right edge";
}

// A circle loaded after a helix of the same radius is the shown file: its
// red lies over the layer wherever they cross, as it would alone.
TEST(Viewer, CompareDrawsTheShownFileOverTheLayers)
{
    CTempDir dir;
    std::string helix = dir.File("helix.dat");
    ASSERT_EQ(0, RunProcess({VYRGEN_PATH, "--shape", "helix", "--radius", "256", "--nodes", "400", helix}).status);
    std::string circle = dir.File("circle.dat");
    ASSERT_EQ(0, RunProcess({VYRGEN_PATH, "--shape", "circle", "--radius", "256", "--nodes", "400", circle}).status);
    const std::vector<std::string> top = {"--no-marks", "--camera", "top", "--size", "400x300"};
    std::vector<std::string> alone = top, compared = top;
    alone.insert(alone.end(), {"load", circle});
    compared.insert(compared.end(), {"--compare", "load", helix, "load", circle});
    // Below the legend, whose red swatch is not the path's.
    size_t red = RedIn(Render(alone), 0, 100, 400, 200).at.size();
    ASSERT_GT(red, 300u);
    EXPECT_GE(RedIn(Render(compared), 0, 100, 400, 200).at.size(), red * 9 / 10);
}

// A layer is marked in its own colour: a square on its first vertex, which
// the known camera puts on (212, 120).
TEST(Viewer, CompareMarksEveryLayer)
{
    CTempDir dir;
    std::string first = WriteRecording(dir, "first.dat", VYR_V2, {{200, -50, 0}, {200, 0, 0}, {200, 50, 0}});
    std::string second = WriteRecording(dir, "second.dat", VYR_V2, {{200, -50, 60}, {200, 50, 60}});
    std::vector<std::string> args = KNOWN_CAMERA;
    args.insert(args.end(), {"--compare", "load", first, "load", second});
    CColorArea marked = FindColor(Render(args), 64, 129, 255, 200, 108, 25, 25);
    args.insert(args.begin(), "--no-marks");
    CColorArea bare = FindColor(Render(args), 64, 129, 255, 200, 108, 25, 25);
    EXPECT_GT(marked.count, bare.count + 20);
    EXPECT_NEAR(212, marked.cx, 2);
}

// load-all loads a folder's files in name order, each a layer but the last.
TEST(Viewer, LoadAllTakesAFolderSortedByName)
{
    CTempDir dir;
    for (int run : {10, 2, 1})
        WriteRecording(dir, std::string(run < 10 ? "run0" : "run") + std::to_string(run) + ".dat", VYR_V2,
                       {{0, 0, 0}, {(float)run, 0, 0}});
    CProcessResult result = RunVyrview({"--no-console", "--compare", "load-all", dir.Path(), "stats"});
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("vekhost: 3D view: layer '" + dir.Path() +
                  "/run01.dat': strip 1: 2 vertices, length 1, x 0..1, y 0..0, "
                  "z 0..0\n"
                  "vekhost: 3D view: layer '" +
                  dir.Path() +
                  "/run02.dat': strip 1: 2 vertices, length 2, x 0..2, y 0..0, "
                  "z 0..0\n"
                  "vekhost: 3D view: strip 1: 2 vertices, length 10, x 0..10, y 0..0, z 0..0\n",
              result.out);
}

// A --mark past the end of the path is a usage error that names its nodes.
TEST(Viewer, MarkBeyondThePathIsAUsageError)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "run.dat", VYR_V2, Circle(100, 0, 800));
    std::string picture = dir.File("view.png");
    CProcessResult result = RunVyrview({"--no-console", "--mark", "5000", "load", recording, "-o", picture});
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("vekhost: bad mark '5000' (the path has 800 nodes, 0 to 799)\n" + USAGE, result.err);
    struct stat st;
    EXPECT_NE(0, stat(picture.c_str(), &st)) << "no picture without the cross";
    EXPECT_EQ(0, RunVyrview({"--no-console", "--mark", "799", "load", recording, "-o", picture}).status);
}

// --compare, a good recording loaded and then another file: a load that
// draws nothing new adds no layer (nor a legend), the drawing keeps its
// name, and the run ends with status 1.
struct CCompareLoadCase
{
    const char* name;
    // What the second file is (see MakeInput).
    const char* input;
    std::string err;
    int status;
    // The lines stats prints.
    std::vector<std::string> stats;
};

void PrintTo(const CCompareLoadCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string GOOD_STRIP = "strip 1: 3 vertices, length 200, x 0..100, y 0..100, z 0..0";

const CCompareLoadCase COMPARE_LOAD_CASES[] = {
    {"TooShort",
     "header",
     "vekhost: no layer for '{in}': loading it left the 3D view as it was\n",
     1,
     {"vekhost: 3D view: " + GOOD_STRIP}},
    {"Missing",
     "missing",
     "vekhost: '{in}': No such file or directory\nvekhost: no layer for '{in}': loading it left the 3D view as it "
     "was\n",
     1,
     {"vekhost: 3D view: " + GOOD_STRIP}},
    {"Garbage",
     "garbage",
     "vekhost: no layer for '{in}': loading it drew nothing in the 3D view\n",
     1,
     {"vekhost: 3D view: no line strips drawn"}},
    {"AnotherRecording",
     "other",
     "",
     0,
     {"vekhost: 3D view: layer '{good}': " + GOOD_STRIP,
      "vekhost: 3D view: strip 1: 2 vertices, length 50, x 0..0, y 0..0, z 0..50"}},
};

class CompareLoad : public testing::TestWithParam<CCompareLoadCase>
{
};

TEST_P(CompareLoad, AddsALayerOnlyForWhatItDrew)
{
    const CCompareLoadCase& c = GetParam();
    CTempDir dir;
    std::map<std::string, std::string> values = {{"{in}", MakeInput(dir, c.input)},
                                                 {"{good}", WriteRecording(dir, "good.dat", VYR_V2, LINE)}};
    std::string picture = dir.File("view.png");
    std::vector<std::string> args = KNOWN_CAMERA;
    args.insert(args.end(), {"--no-marks", "--allow-empty", "--compare", "load", values["{good}"], "load",
                             values["{in}"], "stats", "-o", picture});
    CProcessResult result = RunVyrview(args);
    EXPECT_EQ(Substitute(c.err, values), result.err);
    EXPECT_EQ(c.status, result.status);
    std::vector<std::string> stats;
    for (const std::string& line : Lines(result.out))
        if (line.compare(0, 18, "vekhost: 3D view: ") == 0)
            stats.push_back(line);
    std::vector<std::string> expected;
    for (const std::string& line : c.stats)
        expected.push_back(Substitute(line, values));
    EXPECT_EQ(expected, stats);
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    // The first layer's colour, and the legend's names in white.
    EXPECT_EQ(c.status == 0, FindColor(image, 64, 129, 255).count > 0);
    EXPECT_EQ(c.status == 0, FindColor(image, 235, 235, 235, 24, 0, 200, 90).count > 0);
}

INSTANTIATE_TEST_SUITE_P(Viewer, CompareLoad, testing::ValuesIn(COMPARE_LOAD_CASES),
                         [](const testing::TestParamInfo<CCompareLoadCase>& info) { return info.param.name; });

// A thousand small layers reserve what their vertices need, not a mapping
// each: under an address-space limit of 1.5 GB (which a layer's own
// reservation of old used up after a few) they are all kept and drawn.
TEST(Viewer, AThousandLayersFitAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    CTempDir dir;
    std::vector<std::string> args = {"/bin/sh",          "-c",       "ulimit -v 1500000; exec \"$0\" \"$@\"",
                                     VEKHOST_PATH,       "-q",       "-m",
                                     VYRVIEW_MODULE_DIR, "--compare"};
    for (int i = 0; i < 1000; i++)
    {
        std::vector<vyrposition_t> points;
        for (int k = 0; k < 100; k++)
            points.push_back({(float)k, (float)i, 0});
        args.insert(args.end(), {"load", WriteRecording(dir, "r" + std::to_string(i) + ".dat", VYR_V2, points)});
    }
    args.insert(args.end(), {"stats", "-o", dir.File("view.png")});
    CProcessResult result = RunProcess(args);
    EXPECT_EQ(0, result.status) << result.err;
    size_t layers = 0;
    for (const std::string& line : Lines(result.out))
        layers += line.compare(0, 25, "vekhost: 3D view: layer '") == 0;
    EXPECT_EQ(999u, layers);
    CImage image;
    EXPECT_TRUE(ReadPng(dir.File("view.png"), image));
}

// A plugin that draws no line strip, only GL_LINES and a point: stats
// tells each kind of primitive with its vertices and box.
TEST(Viewer, StatsTellsPrimitivesOtherThanLineStrips)
{
    CProcessResult result =
        RunVekhost({"-q", "-m", std::string(FIXTURE_MODULE_DIR) + "/hostile/drawslines.so", "stats"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(
        "vekhost: 3D view: GL_LINES: 6 vertices in 2 primitives, x -3..10, y -5..5, z 0..4\n"
        "vekhost: 3D view: GL_POINTS: 1 vertices in 1 primitive, x 1..1, y 1..1, z 1..1\n",
        result.out);
    EXPECT_EQ("", result.err);
}

TEST(Viewer, HelpListsTheStatusesAndTheActionsFromTheirTable)
{
    CProcessResult result = RunVekhost({"--help"});
    ASSERT_EQ(0, result.status);
    EXPECT_NE(std::string::npos, result.out.find("  stats                 one line per line strip drawn in the 3D view"));
    EXPECT_NE(std::string::npos, result.out.find("  command TEXT          dispatch TEXT verbatim\n"));
    EXPECT_NE(std::string::npos, result.out.find("     a file named by load or answer could not be opened"));
}

} // namespace
