// The level's mesh under the path: drawn shaded, as a wireframe or not at
// all, hiding the path where it passes behind it unless seen through; found
// by the recording's map name in a folder of maps, and refused in one line
// when it cannot be read; in the window, its keys, a dropped mesh and
// --watch following it.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pngread.h"
#include "redpixels.h"
#include "vekhost_run.h"
#include "windowtest.h"
#include "xserver.h"

namespace
{

// A square of side 2 * half at height z, in OBJ text, seen from above or below.
std::string Square(float half, float z)
{
    std::string obj;
    for (int corner = 0; corner < 4; corner++)
        obj += "v " + std::to_string(corner == 1 || corner == 2 ? half : -half) + " " +
               std::to_string(corner >= 2 ? half : -half) + " " + std::to_string(z) + "\n";
    return obj + "f 1 2 3 4\n";
}

// A path across the middle at height 0, framed from above: a floor under it
// fills the picture around it, a ceiling over it covers it.
const std::string FLOOR = Square(400, -20);
const std::string CEILING = Square(400, 20);

std::string WritePath(const CTempDir& dir, const std::string& mapname)
{
    vyrrecord_t record;
    record.mapname = mapname;
    record.positions = {{-100, 0, 0}, {100, 0, 0}};
    return WriteRecording(dir, "run.dat", record);
}

CImage RenderTop(const CTempDir& dir, const std::vector<std::string>& options)
{
    std::string picture = dir.File("top.png");
    std::vector<std::string> args = {"--camera", "top", "--no-marks", "--size", "160x120"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"load", WritePath(dir, "ashfen"), "-o", picture});
    CProcessResult result = RunVyrview(args);
    EXPECT_EQ(0, result.status) << result.err;
    CImage image;
    EXPECT_TRUE(ReadPng(picture, image));
    return image;
}

size_t DifferingPixels(const CImage& a, const CImage& b)
{
    size_t count = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        count += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return count;
}

TEST(Map, ShadedFloorFillsTheViewUnderThePathAndWireframeAndOffDiffer)
{
    CTempDir dir;
    std::string floor = dir.Write("floor.obj", FLOOR);
    CImage bare = RenderTop(dir, {});
    CImage shaded = RenderTop(dir, {"--map", floor});
    CImage wireframe = RenderTop(dir, {"--map", floor, "--map-style", "wireframe"});
    CImage off = RenderTop(dir, {"--map", floor, "--map-style", "off"});
    ASSERT_EQ(160 * 120 * 3u, shaded.rgb.size());
    size_t pathPixels = FindRed(bare).count;
    ASSERT_GT(pathPixels, 0u);
    EXPECT_EQ(pathPixels, FindRed(shaded).count);
    // Lit from straight above, the floor is one colour, everywhere but on the
    // path and under the picture's ticks and axis names (a few hundred
    // pixels at this size).
    const size_t ticks = 160 * 120 / 50;
    const unsigned char* floorColour = shaded.At(80, 60 + 10);
    EXPECT_GT(FindColor(shaded, floorColour[0], floorColour[1], floorColour[2]).count, 160u * 120 - pathPixels - ticks);
    EXPECT_GT(DifferingPixels(bare, shaded), 160u * 120 - pathPixels - ticks);
    // The wireframe is the square's edges and its diagonal: few pixels, none of the shading.
    size_t edges = DifferingPixels(bare, wireframe);
    EXPECT_GT(edges, 100u);
    EXPECT_LT(edges, 160u * 120 / 4);
    EXPECT_EQ(pathPixels, FindRed(wireframe).count);
    EXPECT_EQ(0u, DifferingPixels(bare, off));
}

TEST(Map, ACeilingHidesThePathUnlessSeenThrough)
{
    CTempDir dir;
    std::string ceiling = dir.Write("ceiling.obj", CEILING);
    size_t pathPixels = FindRed(RenderTop(dir, {})).count;
    ASSERT_GT(pathPixels, 0u);
    EXPECT_EQ(0u, FindRed(RenderTop(dir, {"--map", ceiling})).count);
    EXPECT_EQ(pathPixels, FindRed(RenderTop(dir, {"--map", ceiling, "--see-through"})).count);
}

struct CUnreadableCase
{
    const char* name;
    const char* file;
    // The file's bytes; null for no file.
    const char* bytes;
    // The library's reason, when it is ours.
    const char* reason;
};

void PrintTo(const CUnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

const CUnreadableCase UNREADABLE_CASES[] = {
    {"Missing", "none.obj", nullptr, nullptr},
    {"NotAMesh", "text.obj", "this is a note, not a mesh\n", nullptr},
    {"UnknownFormat", "level.xyz123", "solid\n", nullptr},
    {"LinesOnly", "lines.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\n", "it holds no triangles"},
    // Cut short after its element line: the importer would never return.
    {"PlyHeaderCutShort", "cut.ply", "ply\nformat ascii 1.0\nelement vertex 3\n",
     "its PLY header has no end_header line"},
};

class UnreadableMapTest : public testing::TestWithParam<CUnreadableCase>
{
};

TEST_P(UnreadableMapTest, OneLineNamesTheFileAndTheReasonAndTheStatusIsOne)
{
    const CUnreadableCase& c = GetParam();
    CTempDir dir;
    std::string mesh = c.bytes ? dir.Write(c.file, c.bytes) : dir.File(c.file);
    std::string picture = dir.File("top.png");
    CProcessResult result = RunVyrview({"--map", mesh, "load", WritePath(dir, "ashfen"), "-o", picture});
    EXPECT_EQ(1, result.status);
    std::string prefix = "vekhost: cannot read the map '" + mesh + "': ";
    ASSERT_EQ(prefix, result.err.substr(0, prefix.size())) << result.err;
    std::string reason = result.err.substr(prefix.size());
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(reason.size() - 1, reason.find('\n')) << "one line: " << result.err;
    if (c.reason)
    {
        EXPECT_EQ(std::string(c.reason) + "\n", reason);
    }
    EXPECT_NE(0, access(picture.c_str(), F_OK)) << "no picture after a map that cannot be read";
}

INSTANTIATE_TEST_SUITE_P(Map, UnreadableMapTest, testing::ValuesIn(UNREADABLE_CASES),
                         [](const testing::TestParamInfo<CUnreadableCase>& info) { return info.param.name; });

struct CLookupCase
{
    const char* name;
    const char* mapname;
    // Where the floor lies, from the folder of maps given to --maps.
    const char* floor;
    bool drawn;
    // The warning's text after the recording's path, or after "vekhost: warning: " when it starts with "no".
    const char* warning;
};

void PrintTo(const CLookupCase& c, std::ostream* os)
{
    *os << c.name;
}

const CLookupCase LOOKUP_CASES[] = {
    {"FoundByItsName", "ashfen", "ashfen.obj", true, nullptr},
    {"FoundInAnotherFormat", "ashfen", "ashfen.ply", true, nullptr},
    {"ParentRefused", "../ashfen", "../ashfen.obj", false,
     "' names the map '../ashfen', which is not a plain file name; no map is looked up for it in '"},
    {"SubfolderRefused", "sub/ashfen", "sub/ashfen.obj", false,
     "' names the map 'sub/ashfen', which is not a plain file name; no map is looked up for it in '"},
    {"NoneThere", "ashfen", "other.obj", false, "no map 'ashfen' in '"},
};

class MapLookupTest : public testing::TestWithParam<CLookupCase>
{
};

// A floor as PLY text, for the case that finds the map by its second format.
std::string PlyFloor()
{
    return "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
           "-400 -400 -20\n400 -400 -20\n400 400 -20\n-400 400 -20\n4 0 1 2 3\n";
}

TEST_P(MapLookupTest, TheRecordingsMapIsFoundInTheFolderAndNeverOutsideIt)
{
    const CLookupCase& c = GetParam();
    CTempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("maps").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dir.File("maps/sub").c_str(), 0755));
    std::string floor = c.floor;
    std::string floorText = floor.substr(floor.size() - 4) == ".ply" ? PlyFloor() : FLOOR;
    dir.Write("maps/" + floor, floorText);
    std::string maps = dir.File("maps");
    std::string recording = WritePath(dir, c.mapname);
    std::string picture = dir.File("top.png");
    CProcessResult result = RunVyrview(
        {"--camera", "top", "--no-marks", "--size", "160x120", "--maps", maps, "load", recording, "-o", picture});
    ASSERT_EQ(0, result.status) << result.err;
    CImage image;
    ASSERT_TRUE(ReadPng(picture, image));
    // The map's stone leans warm; the background and the grid do not.
    const unsigned char* corner = image.At(0, 0);
    EXPECT_EQ(c.drawn, corner[0] > corner[2] + 10);
    if (!c.warning)
        EXPECT_EQ("", result.err);
    else if (std::string(c.warning).compare(0, 2, "no") == 0)
        EXPECT_EQ(std::string("vekhost: warning: ") + c.warning + maps +
                      "' (looked for .glb, .gltf, .obj, .ply, .fbx, .3ds or .dae)\n",
                  result.err);
    else
        EXPECT_EQ("vekhost: warning: '" + recording + c.warning + maps + "'\n", result.err);
}

INSTANTIATE_TEST_SUITE_P(Map, MapLookupTest, testing::ValuesIn(LOOKUP_CASES),
                         [](const testing::TestParamInfo<CLookupCase>& info) { return info.param.name; });

class MapWindowTest : public CWindowTest
{
};

// The map's stone leans warm, the background and the grid do not: a pixel
// of the window's 3D view clear of its label and of the path.
bool ShowsTheMap(const CImage& frame)
{
    const unsigned char* p = frame.At(8, 40);
    return p[0] > p[2] + 10;
}

TEST_F(MapWindowTest, KeysCycleTheStyleADropSetsTheMapAndTheWatchFollowsIt)
{
    std::string floor = mDir.Write("floor.obj", FLOOR);
    std::string ceiling = mDir.Write("ceiling.obj", CEILING);
    CBackgroundProcess& vekhost =
        StartWindow({VEKHOST_PATH, "view", "-q", "--watch", "--no-marks", "--camera", "top", "--size", "320x240",
                     "--map", floor, "-m", VYRVIEW_MODULE_DIR, "load", WritePath(mDir, "ashfen")});
    ASSERT_NE(0u, mWindow) << vekhost.Err();
    CImage shaded = Frame();
    EXPECT_TRUE(ShowsTheMap(shaded));
    size_t pathPixels = FindRed(shaded).count;
    ASSERT_GT(pathPixels, 0u);
    Keys({"g"});
    CImage wireframe = Frame();
    EXPECT_FALSE(ShowsTheMap(wireframe));
    EXPECT_NE(shaded.rgb, wireframe.rgb);
    Keys({"g"});
    CImage off = Frame();
    EXPECT_FALSE(ShowsTheMap(off));
    EXPECT_NE(wireframe.rgb, off.rgb);
    Keys({"g"});
    EXPECT_EQ(shaded.rgb, Frame().rgb);

    ASSERT_TRUE(s_pServer->DropFile(mWindow, ceiling));
    EXPECT_TRUE(vekhost.WaitForError("vekhost: map '" + ceiling + "': 2 triangles\n")) << vekhost.Err();
    CImage covered = Frame();
    EXPECT_TRUE(ShowsTheMap(covered));
    EXPECT_EQ(0u, FindRed(covered).count);
    Keys({"x"});
    EXPECT_EQ(pathPixels, FindRed(Frame()).count);
    Keys({"x"});

    // The ceiling rewritten with its square twice: read again once written.
    mDir.Write("ceiling.obj", CEILING + CEILING);
    EXPECT_TRUE(vekhost.WaitForError("vekhost: map '" + ceiling + "': 4 triangles\n")) << vekhost.Err();
    EXPECT_EQ(0u, FindRed(Frame()).count);

    Keys({"q"});
    EXPECT_EQ(0, vekhost.Wait()) << vekhost.Err();
}

} // namespace
