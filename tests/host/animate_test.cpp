// --animate: the path played back headless, read back with ffprobe (its
// frame count, size and codec) or as the PNG pictures of a sequence; and
// the statuses of a run that cannot write one, which leaves no file.

#include <dirent.h>
#include <math.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "pngread.h"
#include "redpixels.h"
#include "vekhost_run.h"

namespace
{

// The cross's colour.
const int CROSS[3] = {51, 230, 255};

std::vector<vyrposition_t> Line(int count)
{
    std::vector<vyrposition_t> points;
    for (int i = 0; i < count; i++)
        points.push_back({(float)(i * 8 - count * 4), (float)(i % 2), 0});
    return points;
}

// A recording of count nodes that fixes msec milliseconds a node, or fixes
// none when msec is 0.
std::string Recording(const CTempDir& dir, int count, int msec)
{
    vyrrecord_t record;
    record.layout = VYR_V3_FIXED;
    record.pmove_fixed = msec > 0;
    record.pmove_msec = msec > 0 ? msec : 8;
    for (const vyrposition_t& p : Line(count))
        record.positions.push_back(p);
    return WriteRecording(dir, "run.vyr_3.dat", record);
}

std::vector<std::string> Entries(const CTempDir& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.Path().c_str()))
    {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.' || (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")))
                names.push_back(entry->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct CVideoCase
{
    const char* name;
    const char* file;
    std::vector<std::string> options;
    // What ffprobe reads back: codec,width,height,frames.
    const char* probed;
};

void PrintTo(const CVideoCase& c, std::ostream* os)
{
    *os << c.name;
}

// 100 nodes of 10 ms are 990 ms from the first to the last: at 20 frames a
// second, 20 frames of 50 ms and the last node's.
const CVideoCase VIDEO_CASES[] = {
    {"Mp4IsH264", "run.mp4", {"--animate-fps", "20"}, "h264,160,120,21"},
    {"WebmIsVp8", "run.webm", {"--animate-fps", "20"}, "vp8,160,120,21"},
    {"Gif", "run.gif", {"--animate-fps", "20"}, "gif,160,120,21"},
    {"LengthGiven", "run.mp4", {"--animate-fps", "10", "--animate-seconds", "1.5"}, "h264,160,120,15"},
};

class AnimateVideoTest : public testing::TestWithParam<CVideoCase>
{
};

TEST_P(AnimateVideoTest, DecodesToTheFramesAndSize)
{
    const CVideoCase& c = GetParam();
    CTempDir dir;
    std::string recording = Recording(dir, 100, 10);
    std::string video = dir.File(c.file);
    std::vector<std::string> args = {"--size", "160x120", "load", recording, "--animate", video};
    args.insert(args.end(), c.options.begin(), c.options.end());
    CProcessResult result = RunVyrview(args);
#ifndef VYR_ANIMATE
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: --animate needs FFmpeg's libraries (libavcodec, libavformat, libswscale) to write '" + video +
                  "'; this vekhost was built without them (it writes PNG sequences, NAME.png)\n",
              result.err);
    EXPECT_EQ((std::vector<std::string>{"run.vyr_3.dat"}), Entries(dir));
#else
    ASSERT_EQ(0, result.status) << result.err;
    if (access("/usr/bin/ffprobe", X_OK) != 0)
        GTEST_SKIP() << "no ffprobe";
    CProcessResult probe =
        RunProcess({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                    "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", video});
    ASSERT_EQ(0, probe.status) << probe.err;
    EXPECT_EQ(std::string(c.probed) + "\n", probe.out);
#endif
}

INSTANTIATE_TEST_SUITE_P(Animate, AnimateVideoTest, testing::ValuesIn(VIDEO_CASES),
                         [](const testing::TestParamInfo<CVideoCase>& info) { return info.param.name; });

// A recording that fixes no time a node plays at --rate: 11 nodes at 50 a
// second are 200 ms, 3 frames at 10 a second. The last frame's cross is on
// the last node, where -o --mark puts it.
TEST(Animate, APngSequenceAtTheGivenRateEndsOnTheLastNode)
{
    CTempDir dir;
    std::string recording = Recording(dir, 11, 0);
    CProcessResult result =
        RunVyrview({"--size", "160x120", "--rate", "50", "load", recording, "--animate", dir.File("seq.png"),
                    "--animate-fps", "10", "--mark", "10", "-o", dir.File("last.png")});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ((std::vector<std::string>{"last.png", "run.vyr_3.dat", "seq-0000.png", "seq-0001.png", "seq-0002.png"}),
              Entries(dir));
    CImage first, end, marked;
    ASSERT_TRUE(ReadPng(dir.File("seq-0000.png"), first));
    ASSERT_TRUE(ReadPng(dir.File("seq-0002.png"), end));
    ASSERT_TRUE(ReadPng(dir.File("last.png"), marked));
    CColorArea atStart = FindColor(first, CROSS[0], CROSS[1], CROSS[2]);
    CColorArea atEnd = FindColor(end, CROSS[0], CROSS[1], CROSS[2]);
    CColorArea expected = FindColor(marked, CROSS[0], CROSS[1], CROSS[2]);
    ASSERT_GT(atStart.count, 5u);
    ASSERT_GT(atEnd.count, 5u);
    EXPECT_GT(hypot(atEnd.cx - atStart.cx, atEnd.cy - atStart.cy), 50);
    EXPECT_NEAR(expected.cx, atEnd.cx, 0.5);
    EXPECT_NEAR(expected.cy, atEnd.cy, 0.5);
}

// With --compare each layer plays beside the plugin's path: its cross, in
// its own colour, stands on the same node as the cyan one.
TEST(Animate, EveryLayerHasItsCrossOnTheSameNode)
{
    CTempDir dir;
    vyrrecord_t ghost;
    ghost.layout = VYR_V3_FIXED;
    for (int i = 0; i < 20; i++)
        ghost.positions.push_back({(float)(i * 4 - 40), 30, 0});
    std::string first = WriteRecording(dir, "ghost.vyr_3.dat", ghost);
    std::string second = Recording(dir, 20, 10);
    const int LAYER[3] = {64, 153, 255};
    size_t counts[2];
    for (int marked = 0; marked < 2; marked++)
    {
        std::string picture = dir.File("compare.png");
        std::vector<std::string> args = {"--size", "320x240", "--camera", "top", "--compare", "load",
                                         first,    "load",    second,     "-o",  picture};
        if (marked)
            args.insert(args.end(), {"--mark", "10"});
        CProcessResult result = RunVyrview(args);
        ASSERT_EQ(0, result.status) << result.err;
        CImage image;
        ASSERT_TRUE(ReadPng(picture, image));
        counts[marked] = FindColor(image, LAYER[0], LAYER[1], LAYER[2]).count;
    }
    EXPECT_GT(counts[1], counts[0] + 20);
}

struct CRefusalCase
{
    const char* name;
    // The animation's name in the test's folder; "/" begins a path of its own.
    const char* file;
    bool load;
    int status;
    const char* err;
};

void PrintTo(const CRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

const CRefusalCase REFUSAL_CASES[] = {
#ifdef VYR_ANIMATE
    {"NoSuchFolder", "/no-such-folder-of-vekhost/run.mp4", true, 1,
     "vekhost: cannot write '/no-such-folder-of-vekhost/run.mp4': no such folder\n"},
#endif
    {"NoSuchFolderForASequence", "/no-such-folder-of-vekhost/seq.png", true, 1,
     "vekhost: cannot write '/no-such-folder-of-vekhost/seq-0000.png': no such folder\n"},
    {"NothingDrawn", "run.png", false, 1, "vekhost: nothing was drawn in the 3D view; not writing '@/run.png'\n"},
    {"NotAnAnimationName", "run.avi", true, 2,
     "vekhost: '@/run.avi' does not end in .mp4, .webm, .gif or .png: --animate writes videos, GIFs and PNG "
     "sequences only\nusage: vekhost [options] [action]...   (vekhost --help for more)\n"},
};

class AnimateRefusalTest : public testing::TestWithParam<CRefusalCase>
{
};

TEST_P(AnimateRefusalTest, SaysWhyAndLeavesNoFile)
{
    const CRefusalCase& c = GetParam();
    CTempDir dir;
    std::string recording = Recording(dir, 20, 10);
    std::string file = c.file[0] == '/' ? c.file : dir.File(c.file);
    std::vector<std::string> args = {"--size", "160x120", "--animate", file};
    if (c.load)
        args.insert(args.end(), {"load", recording});
    CProcessResult result = RunVyrview(args);
    EXPECT_EQ(c.status, result.status);
    std::string err = c.err;
    size_t at = err.find('@');
    if (at != std::string::npos)
        err.replace(at, 1, dir.Path());
    std::string lines;
    for (const std::string& line : Lines(result.err))
        if (line.compare(0, 8, "vyrview:") != 0)
            lines += line + "\n";
    EXPECT_EQ(err, lines);
    EXPECT_EQ((std::vector<std::string>{"run.vyr_3.dat"}), Entries(dir));
}

INSTANTIATE_TEST_SUITE_P(Animate, AnimateRefusalTest, testing::ValuesIn(REFUSAL_CASES),
                         [](const testing::TestParamInfo<CRefusalCase>& info) { return info.param.name; });

} // namespace
