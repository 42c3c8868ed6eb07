// vekhost export: every format, from every layout, read back by Python's
// own readers (support/export_check.py) and compared bit for bit with the
// recording; the statuses and the files left behind when it cannot run.

#include <float.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "read_file.h"
#include "vekhost_run.h"

namespace
{

// Numbers that a loose writer loses: a tenth, a negative zero, a
// subnormal, the largest float, digits past a float's precision.
const std::vector<vyrposition_t> AWKWARD_PATH = {
    {0.1f, -0.0f, 1e-40f},        {123456.789f, -7.000001f, 0.3333333f},
    {-1e30f, 16777216.0f, 1.0f},  {3.4028235e38f, -2.5e-38f, 65504.0f},
    {100.125f, 200.25f, -300.5f},
};

struct CLayoutCase
{
    const char* name;
    EVyrLayout layout;
    int32_t pmoveFixed;
};

// The fixed rate gives speeds per second, the others per node.
const CLayoutCase LAYOUTS[] = {
    {"v2", VYR_V2, 0},
    {"v3-unfixed", VYR_V3_UNFIXED, 0},
    {"v3-fixed at a fixed rate", VYR_V3_FIXED, 1},
};

const char* const FORMATS[] = {"csv", "json", "ply", "obj", "gltf", "glb"};

vyrrecord_t AwkwardRecording(const CLayoutCase& c)
{
    vyrrecord_t record;
    record.layout = c.layout;
    // Quotes, a backslash, a control character and a byte that is not UTF-8.
    record.mapname = "q\"uo\\te\x01\xe9";
    record.gravity = -800;
    record.gravity2 = -800;
    record.pmove_fixed = c.pmoveFixed;
    record.pmove_msec = 7;
    record.positions = AWKWARD_PATH;
    return record;
}

// Empty when the export reads back as the recording; else what differs.
std::string Mismatch(const char* format, const std::string& exported, const std::string& recording, EVyrLayout layout)
{
    CProcessResult check = RunProcess(
        {PYTHON3, EXPORT_CHECK, format, exported, recording, std::to_string(vyr_record_header_size(layout))});
    return check.status == 0 ? "" : check.out + check.err;
}

std::vector<std::string> EntriesOf(const CTempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Export, EveryFormatOfEveryLayoutReadsBackExactly)
{
    for (const CLayoutCase& c : LAYOUTS)
        for (const char* format : FORMATS)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + format);
            CTempDir dir;
            std::string recording = WriteRecording(dir, "run.dat", AwkwardRecording(c));
            std::string exported = dir.File(std::string("path.") + format);
            // The format is chosen by the output's extension.
            CProcessResult result = RunVekhost({"export", "-o", exported, recording});
            ASSERT_EQ(0, result.status) << result.err;
            EXPECT_EQ("", result.out + result.err);
            EXPECT_EQ("", Mismatch(format, exported, recording, c.layout));
        }
}

TEST(Export, WritesEachRecordingBesideItInTheFormatNamed)
{
    CTempDir dir;
    std::string a = WriteRecording(dir, "a.vyr_3.dat", VYR_V3_FIXED, AWKWARD_PATH);
    std::string b = WriteRecording(dir, "b", VYR_V2, {{1, 2, 3}});
    CProcessResult result = RunVekhost({"export", "--format", "obj", a, b});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ((std::vector<std::string>{"a.vyr_3.dat", "a.vyr_3.obj", "b", "b.obj"}), EntriesOf(dir));
    EXPECT_EQ("", Mismatch("obj", dir.File("a.vyr_3.obj"), a, VYR_V3_FIXED));
    EXPECT_EQ("", Mismatch("obj", dir.File("b.obj"), b, VYR_V2));
}

TEST(Export, ARecordingTheLoaderRefusesFailsAndTheOthersAreStillWritten)
{
    CTempDir dir;
    std::string good = WriteRecording(dir, "good.dat", VYR_V2, AWKWARD_PATH);
    vyrrecord_t broken;
    broken.positions = AWKWARD_PATH;
    broken.extra_bytes = 3;
    std::string bad = WriteRecording(dir, "bad.dat", broken);
    CProcessResult result = RunVekhost({"export", bad, dir.File("none.dat"), good});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost export: cannot export '" + bad +
                  "': file doesn't have a whole number of nodes\n"
                  "vekhost export: cannot export '" +
                  dir.File("none.dat") + "': No such file or directory\n",
              result.err);
    EXPECT_EQ((std::vector<std::string>{"bad.dat", "good.csv", "good.dat"}), EntriesOf(dir));
}

// A file-size limit stops the write half-way, as a full disk would; SIGXFSZ
// is ignored so that the write fails instead of the signal ending vekhost.
TEST(Export, AWriteThatFailsHalfWayKeepsThePreviousFileAndLeavesNoPart)
{
    CTempDir dir;
    vyrrecord_t record;
    for (int i = 0; i < 2000; i++)
        record.positions.push_back({i * 0.1f, i * -0.3f, i * 7.7f});
    std::string recording = WriteRecording(dir, "long.dat", record);
    std::string csv = dir.Write("long.csv", "the previous export\n");
    CProcessResult result = RunProcess(
        {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", VEKHOST_PATH, "export", recording});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost export: cannot write '" + csv + "': File too large\n", result.err);
    EXPECT_EQ("the previous export\n", ReadFile(csv));
    EXPECT_EQ((std::vector<std::string>{"long.csv", "long.dat"}), EntriesOf(dir));
}

TEST(Export, UsageErrorsWriteNothing)
{
    CTempDir dir;
    std::string recording = WriteRecording(dir, "run.dat", VYR_V2, AWKWARD_PATH);
    const struct
    {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "no recording given to export"},
        {{"-f", "xls", recording}, "bad format 'xls' (expected csv, json, ply, obj, gltf or glb)"},
        {{"-o", dir.File("out.txt"), recording},
         "'" + dir.File("out.txt") +
             "' does not end in a format's extension: name one with --format (csv, json, ply, obj, gltf or glb)"},
        {{"-o", dir.File("out.csv"), recording, recording},
         "-o names one file, but 2 recordings are given: leave -o out to write each beside its recording"},
        {{"-o", dir.File("no/out.csv"), recording}, "cannot write '" + dir.File("no/out.csv") + "': no such folder"},
        {{"--frobnicate", recording}, "unknown option '--frobnicate'"},
        {{"-f", "csv", "-o", recording, recording}, "'" + recording + "' is the recording itself: name another output"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CProcessResult result = RunVekhost(args);
        EXPECT_EQ(2, result.status) << c.error;
        EXPECT_EQ("vekhost export: " + c.error +
                      "\nusage: vekhost export [-f FORMAT] [-o FILE] RECORDING...   (vekhost export --help)\n",
                  result.err);
        EXPECT_EQ((std::vector<std::string>{"run.dat"}), EntriesOf(dir));
    }
}

} // namespace
