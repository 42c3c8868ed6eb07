// vyrgen: the bytes it writes for each layout and shape, the recordings
// vekhost loads from them, and what it refuses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "read_file.h"
#include "vekhost_run.h"

namespace
{

// Reads four bytes at offset `at` in the host's byte order. memcpy is used because a field in a
// byte string need not be aligned for an int32_t. There is no bounds check, so callers must first
// know that at + 4 lies within the string.
int32_t Int(const std::string& bytes, size_t at)
{
    int32_t v;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Same contract as Int: the caller guarantees four readable bytes at `at`.
float Float(const std::string& bytes, size_t at)
{
    float v;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Runs the real binary and returns its status and both output streams. The program path goes first
// and `args` follow in order, so an output path must be put last by the caller.
CProcessResult Vyrgen(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {VYRGEN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv);
}

// One file layout, with what the bytes and vekhost's output must show for it.
struct CLayoutCase
{
    const char* layout;
    // Bytes before the first node; the nodes follow at 20 bytes each.
    size_t header;
    // Offset of the 32-bit node count, which is the last field of the header: 72 + 4 = 76 for v2.
    size_t countAt;
    // The line the plugin prints between the version and the info heading, with its newline; empty
    // for v2, where the two follow each other directly.
    const char* kind;
    // The settings as the plugin prints them; (undef) marks one that the layout does not carry.
    const char* settings;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const CLayoutCase& c, std::ostream* os)
{
    *os << c.layout;
}

// The same options are given for each row, so the settings differ by layout alone: v2 drops both
// pmove values, and the unfixed v3 header has four bytes more than the fixed one and reports the
// gravity a second time as gravity2.
const CLayoutCase LAYOUT_CASES[] = {
    {"v2", 76, 72, "", "pmove_fixed=(undef) pmove_msec=(undef) gravity2=(undef)"},
    {"v3-unfixed", 88, 84, "vyrview: looks like an unfixed vyr v3\n", "pmove_fixed=1 pmove_msec=11 gravity2=600"},
    {"v3-fixed", 84, 80, "vyrview: looks like a fixed vyr v3\n", "pmove_fixed=1 pmove_msec=11 gravity2=(undef)"},
};

class VyrgenLayoutTest : public testing::TestWithParam<CLayoutCase>
{
};

// Checks each layout twice: byte by byte at fixed offsets, then through the plugin's own reading
// of the same file, so that writer and reader cannot drift apart unnoticed.
TEST_P(VyrgenLayoutTest, WritesTheHeaderAndNodesThatVekhostLoads)
{
    const CLayoutCase& c = GetParam();
    CTempDir dir;
    std::string file = dir.File("run.dat");
    CProcessResult gen = Vyrgen({"--layout", c.layout, "--nodes", "7", "--map", "ashfen", "--gravity", "600",
                                 "--pmove-fixed", "1", "--pmove-msec", "11", file});
    ASSERT_EQ(0, gen.status) << gen.err;
    std::string bytes = ReadFile(file);
    // Seven nodes give 76 + 140 = 216 bytes for v2. This has to be an ASSERT, since the reads
    // below trust the size.
    ASSERT_EQ(c.header + 7 * 20, bytes.size());
    EXPECT_EQ(std::string(c.layout) == "v2" ? 2 : 3, Int(bytes, 0));
    // The name field is 64 bytes from offset 4, and the unused 58 after the six letters must be
    // zero.
    EXPECT_EQ(std::string("ashfen") + std::string(58, '\0'), bytes.substr(4, 64));
    EXPECT_EQ(600, Int(bytes, 68));
    EXPECT_EQ(7, Int(bytes, c.countAt));
    // Each node begins with its own index, counted from 0.
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(i, Int(bytes, c.header + 20 * i));
    CProcessResult load = RunVyrview({"load", file});
    // The kind is matched as part of one continuous text, so for v2 an unexpected kind line would
    // break the match too.
    EXPECT_THAT(load.out, testing::HasSubstr(std::string("vyr_version ") + (c.header == 76 ? "2" : "3") + "\n" + c.kind +
                                             "vyrview: vyr info\n"));
    EXPECT_THAT(load.out, testing::HasSubstr(std::string("mapname='ashfen' gravity=600 ") + c.settings +
                                             " nodecount=7 \n"));
}

INSTANTIATE_TEST_SUITE_P(Vyrgen, VyrgenLayoutTest, testing::ValuesIn(LAYOUT_CASES),
                         [](const testing::TestParamInfo<CLayoutCase>& info) {
                             std::string name = info.param.layout;
                             // GoogleTest allows no dashes in parameter names, so v3-fixed becomes
                             // v3fixed.
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// The positions of a v2 recording's nodes.
std::vector<vyrposition_t> Positions(const std::string& bytes)
{
    std::vector<vyrposition_t> points;
    // Starts after the v2 header and skips each node's index, taking x, y and z at 4, 8 and 12.
    // The condition leaves out a cut last node and yields no points for an empty file.
    for (size_t at = 76; at + 20 <= bytes.size(); at += 20)
        points.push_back({Float(bytes, at + 4), Float(bytes, at + 8), Float(bytes, at + 12)});
    return points;
}

// Fixes the layout to v2, the one Positions understands. Each call overwrites shape.dat in `dir`,
// but the points are read back before returning, so one folder serves several calls. A failed run
// is reported with EXPECT because ASSERT cannot be used in a function that returns a value; tests
// check the size before indexing.
std::vector<vyrposition_t> Generate(const CTempDir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"--layout", "v2"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(dir.File("shape.dat"));
    EXPECT_EQ(0, Vyrgen(all).status);
    return Positions(ReadFile(dir.File("shape.dat")));
}

// Both ends are included, so five nodes span four gaps: x advances by 8 / 4 = 2 and z climbs from
// -4 to 4.
TEST(VyrgenShape, LineRunsEvenlyFromOneEndToTheOther)
{
    CTempDir dir;
    std::vector<vyrposition_t> p = Generate(dir, {"--shape", "line", "--nodes", "5", "--from", "0,10,-4", "--to", "8,10,4"});
    ASSERT_EQ(5u, p.size());
    for (int i = 0; i < 5; i++)
    {
        EXPECT_FLOAT_EQ(2.0f * i, p[i].x);
        EXPECT_FLOAT_EQ(10, p[i].y);
        EXPECT_FLOAT_EQ(-4 + 2.0f * i, p[i].z);
    }
}

TEST(VyrgenShape, CircleKeepsItsRadiusAroundTheCentre)
{
    CTempDir dir;
    std::vector<vyrposition_t> p = Generate(dir, {"--shape", "circle", "--nodes", "12", "--center", "100,-50,7", "--radius", "30"});
    ASSERT_EQ(12u, p.size());
    for (const vyrposition_t& q : p)
    {
        EXPECT_NEAR(30, hypotf(q.x - 100, q.y + 50), 1e-3);
        EXPECT_FLOAT_EQ(7, q.z);
    }
    // The first node lies at angle zero, at centre x plus radius: 100 + 30.
    EXPECT_NEAR(130, p[0].x, 1e-3);
}

// Nine nodes make eight gaps: each rises 80 / 8 = 10 and turns a quarter, so node 8 completes the
// second turn. No centre is given, so the axis passes through the origin.
TEST(VyrgenShape, HelixRisesByItsHeightOverItsTurns)
{
    CTempDir dir;
    std::vector<vyrposition_t> p =
        Generate(dir, {"--shape", "helix", "--nodes", "9", "--radius", "10", "--height", "80", "--turns", "2"});
    ASSERT_EQ(9u, p.size());
    for (size_t i = 0; i < p.size(); i++)
    {
        EXPECT_NEAR(10, hypotf(p[i].x, p[i].y), 1e-3);
        EXPECT_NEAR(10.0f * i, p[i].z, 1e-3);
    }
    EXPECT_NEAR(10, p[8].x, 1e-3) << "two whole turns end where they began";
}

// Step length is measured in the horizontal plane. The runs with seed 7 must agree bit for bit,
// and seed 8 must differ. All three need the same node count, because memcmp reads a.size() points
// from each.
TEST(VyrgenShape, WalkTakesStepsOfItsLengthAndDependsOnlyOnTheSeed)
{
    CTempDir dir;
    std::vector<vyrposition_t> a = Generate(dir, {"--shape", "walk", "--nodes", "50", "--step", "8", "--seed", "7"});
    std::vector<vyrposition_t> b = Generate(dir, {"--shape", "walk", "--nodes", "50", "--step", "8", "--seed", "7"});
    std::vector<vyrposition_t> c = Generate(dir, {"--shape", "walk", "--nodes", "50", "--step", "8", "--seed", "8"});
    ASSERT_EQ(50u, a.size());
    for (size_t i = 1; i < a.size(); i++)
        EXPECT_NEAR(8, hypotf(a[i].x - a[i - 1].x, a[i].y - a[i - 1].y), 1e-3);
    EXPECT_EQ(0, memcmp(a.data(), b.data(), a.size() * sizeof a[0]));
    EXPECT_NE(0, memcmp(a.data(), c.data(), a.size() * sizeof a[0]));
}

TEST(Vyrgen, SaysWhatItWrote)
{
    CTempDir dir;
    std::string file = dir.File("x.dat");
    CProcessResult result = Vyrgen({"--nodes", "3", "--map", "elm", file});
    // With no --layout the fixed version 3 is written: 84 + 3 * 20 = 144 bytes.
    EXPECT_EQ("vyrgen: wrote '" + file + "': version 3 fixed, map 'elm', 3 nodes, 144 bytes\n", result.out);
    EXPECT_EQ("", result.err);
}

// This is a warning only: the status stays 0 and the whole file is written, 84 + 20 = 104 bytes.
TEST(Vyrgen, WarnsThatAFixedRecordingOfOneNodeReadsAsUnfixed)
{
    CTempDir dir;
    CProcessResult result = Vyrgen({"--layout", "v3-fixed", "--nodes", "1", dir.File("one.dat")});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("vyrgen: warning: a v3-fixed recording of one node reads as a v3-unfixed one\n", result.err);
    EXPECT_EQ(104u, ReadFile(dir.File("one.dat")).size());
}

// The help's layout line, the names --layout takes and the report's
// description of each layout come from one list.
TEST(Vyrgen, HelpNamesEveryLayoutItWrites)
{
    CProcessResult help = Vyrgen({"--help"});
    const std::string line = "  --layout v2|v3-unfixed|v3-fixed   file layout (default v3-fixed)\n";
    EXPECT_NE(help.out.find(line), std::string::npos) << help.out;
    const std::pair<const char*, const char*> layouts[] = {
        {"v2", "version 2"}, {"v3-unfixed", "version 3 unfixed"}, {"v3-fixed", "version 3 fixed"}};
    CTempDir dir;
    for (const auto& layout : layouts)
    {
        std::string file = dir.File(std::string(layout.first) + ".dat");
        CProcessResult result = Vyrgen({"--layout", layout.first, "--nodes", "2", "--map", "m", file});
        EXPECT_EQ(0, result.status) << layout.first;
        // The size comes from the file itself, so the report is held to what was really written.
        EXPECT_EQ("vyrgen: wrote '" + file + "': " + layout.second + ", map 'm', 2 nodes, " +
                      std::to_string(ReadFile(file).size()) + " bytes\n",
                  result.out);
    }
}

// A failed write ends with status 1, unlike refused arguments, which end with 2.
TEST(Vyrgen, ReportsAFileItCannotWrite)
{
    CProcessResult result = Vyrgen({"/nonexistent-folder/x.dat"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vyrgen: cannot write '/nonexistent-folder/x.dat'\n", result.err);
}

struct CRefusalCase
{
    const char* name;
    // Without the output path, which the test appends.
    std::vector<std::string> args;
    // Without the leading program name and the final newline.
    std::string message;
    // Whether the usage line follows the message: so for an unknown option or a missing value, not
    // for a value that is refused.
    bool usage;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const CRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// 214748361 is the first count refused for both v2 and v3-unfixed: times 20 it is 4294967220, and
// the 76-byte header brings it to 4294967296, while one node fewer gives 4294967276. The count of
// 9000000000 does not even fit in 32 bits, and the message must still show it whole.
const CRefusalCase REFUSAL_CASES[] = {
    {"MapNameOf64Bytes",
     {"--map", std::string(64, 'm')},
     "map name of 64 bytes does not fit the 64-byte field with its terminating NUL (at most 63)",
     false},
    {"NoNodes", {"--nodes", "0"}, "a recording needs at least one node", false},
    {"Version2ReachingTheLimit",
     {"--layout", "v2", "--nodes", "214748361"},
     "214748361 nodes make a file of 4294967295 bytes or more, which the format cannot hold",
     false},
    {"UnfixedReachingTheLimit",
     {"--layout", "v3-unfixed", "--nodes", "214748361"},
     "214748361 nodes make a file of 4294967295 bytes or more, which the format cannot hold",
     false},
    {"FixedFarBeyondTheLimit",
     {"--layout", "v3-fixed", "--nodes", "9000000000"},
     "9000000000 nodes make a file of 4294967295 bytes or more, which the format cannot hold",
     false},
    {"NegativeNodes", {"--nodes", "-3"}, "bad value '-3' for --nodes (expected a whole number of nodes)", false},
    {"FractionalNodes", {"--nodes", "2.5"}, "bad value '2.5' for --nodes (expected a whole number of nodes)", false},
    {"GravityBeyond32Bits",
     {"--gravity", "4294967296"},
     "bad value '4294967296' for --gravity (expected a 32-bit integer)",
     false},
    {"RadiusNotANumber", {"--radius", "wide"}, "bad value 'wide' for --radius (expected a number)", false},
    {"PointWithTwoNumbers", {"--from", "1,2"}, "bad value '1,2' for --from (expected X,Y,Z)", false},
    {"UnknownShape", {"--shape", "spiral"}, "bad value 'spiral' for --shape (expected line, circle, helix or walk)", false},
    {"UnknownLayout", {"--layout", "v4"}, "bad value 'v4' for --layout (expected v2, v3-unfixed or v3-fixed)", false},
    {"UnknownOption", {"--colour", "red"}, "unknown option '--colour'", true},
    {"MissingValue", {"--seed"}, "option '--seed' needs a value", true},
};

class VyrgenRefusalTest : public testing::TestWithParam<CRefusalCase>
{
};

TEST_P(VyrgenRefusalTest, ExitsWithStatus2AndOneLine)
{
    CTempDir dir;
    std::vector<std::string> args = GetParam().args;
    // A path after a trailing --seed would be taken as its value, and the missing value would go
    // untested.
    if (GetParam().args.back() != "--seed")
        args.push_back(dir.File("x.dat"));
    CProcessResult result = Vyrgen(args);
    EXPECT_EQ(2, result.status);
    std::string usage = GetParam().usage ? "usage: vyrgen [options] OUTPUT   (vyrgen --help for more)\n" : "";
    EXPECT_EQ("vyrgen: " + GetParam().message + "\n" + usage, result.err);
    EXPECT_TRUE(ReadFile(dir.File("x.dat")).empty()) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Vyrgen, VyrgenRefusalTest, testing::ValuesIn(REFUSAL_CASES),
                         [](const testing::TestParamInfo<CRefusalCase>& info) { return info.param.name; });

// The 3 is consumed as the value of --nodes, so no argument is left to be the output.
TEST(Vyrgen, WithoutAnOutputFileIsAUsageError)
{
    CProcessResult result = Vyrgen({"--nodes", "3"});
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("vyrgen: no output file\nusage: vyrgen [options] OUTPUT   (vyrgen --help for more)\n", result.err);
}

} // namespace
