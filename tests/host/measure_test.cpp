// The measure action: two nodes of the first line strip or of a named
// layer, the span between them, and the usage errors that name why.

#include <gtest/gtest.h>

#include "vekhost_run.h"

namespace
{

// The lines the action prints, without the plugin's console.
std::vector<std::string> MeasureLines(const std::string& out)
{
    std::vector<std::string> lines;
    // The prefix is exactly 18 characters long, so the comparison and the substr share that
    // number; a changed prefix needs both changed, or no line matches or the kept text is cut
    // wrongly.
    for (const std::string& line : Lines(out))
        if (line.compare(0, 18, "vekhost: 3D view: ") == 0)
            lines.push_back(line.substr(18));
    return lines;
}

// A 3-4-5 step, then 12 straight up: distances the test can add up.
const std::vector<vyrposition_t> STEPS = {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}, {10, 4, 12}};

TEST(Measure, PrintsBothNodesAndTheSpanBetweenThem)
{
    CTempDir dir;
    std::string run = WriteRecording(dir, "run.dat", VYR_V2, STEPS);
    // The higher node comes first to show which values carry a sign. The steps are 5 and 12 long,
    // so node 2 lies 17 along; straight is sqrt(9 + 16 + 144) = 13. The height difference is
    // second minus first, 0 - 12 = -12, while the path length stays positive and the node count
    // includes both ends.
    CProcessResult result = RunVyrview({"load", run, "measure", "2", "0"});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ((std::vector<std::string>{"node 2: x 3, y 4, z 12, 17 along", "node 0: x 0, y 0, z 0, 0 along",
                                        "straight 13, height difference -12, path length 17 over 3 nodes"}),
              MeasureLines(result.out));
}

TEST(Measure, TheLayerOptionChoosesALayerOfTheComparison)
{
    CTempDir dir;
    std::string a = WriteRecording(dir, "a.dat", VYR_V2, STEPS);
    std::string b = WriteRecording(dir, "b.dat", VYR_V2, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    // A layer is named after its file as the load names it.
    const struct
    {
        std::string layer;
        // For the first recording, straight is sqrt(100 + 16 + 144), printed as 16.1, and the path
        // is 5 + 12 + 7 = 24; the second climbs 1 per node, so both its distances are 3.
        std::string last;
    } cases[] = {
        {a, "straight 16.1, height difference 12, path length 24 over 4 nodes"},
        {b, "straight 3, height difference 3, path length 3 over 4 nodes"},
    };
    for (const auto& c : cases)
    {
        // Both recordings are loaded in each case and the nodes stay the same, so only the layer
        // option can change the answer.
        CProcessResult result =
            RunVyrview({"--compare", "--layer", c.layer, "load", a, "load", b, "measure", "0", "3"});
        ASSERT_EQ(0, result.status) << result.err;
        std::vector<std::string> lines = MeasureLines(result.out);
        // Stops the test here on a wrong count, since lines[2] is read next.
        ASSERT_EQ(3u, lines.size()) << result.out;
        EXPECT_EQ(c.last, lines[2]) << c.layer;
    }
}

TEST(Measure, BadNodesAndLayersAreRefusedWithWhatThereIs)
{
    CTempDir dir;
    std::string run = WriteRecording(dir, "run.dat", VYR_V2, STEPS);
    const struct
    {
        std::vector<std::string> args;
        // 1 when the arguments are well formed but the recording has no such node or layer; 2 when
        // the command line itself is wrong, and then the usage line follows the error.
        int status;
        std::string error;
    } cases[] = {
        {{"load", run, "measure", "1", "4"},
         1,
         "vekhost: measure: no node 4: the first line strip has 4 nodes (0 to 3)\n"},
        {{"--layer", "other.dat", "load", run, "measure", "0", "1"},
         1,
         "vekhost: measure: no layer named 'other.dat' holds a line strip (those drawn: '" + run + "')\n"},
        {{"load", run, "measure", "1", "-2"},
         2,
         "vekhost: bad node '-2' for measure (expected a node number from 0, e.g. 250)\n" +
             std::string("usage: vekhost [options] [action]...   (vekhost --help for more)\n")},
        {{"load", run, "measure", "1"},
         2,
         "vekhost: action 'measure' needs two node numbers, e.g. measure 0 250\n" +
             std::string("usage: vekhost [options] [action]...   (vekhost --help for more)\n")},
    };
    for (const auto& c : cases)
    {
        CProcessResult result = RunVyrview(c.args);
        EXPECT_EQ(c.status, result.status) << c.error;
        EXPECT_EQ(c.error, result.err);
        // Node 1 exists in the first case, yet not even its line may be printed when the other
        // node is refused.
        EXPECT_TRUE(MeasureLines(result.out).empty()) << result.out;
    }
}

} // namespace
