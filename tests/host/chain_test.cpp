// Chains of actions: what a redraw shows after loads that succeed, fail
// early (the old recording stays) or fail late (the record is emptied).

#include <gtest/gtest.h>

#include "vekhost_run.h"

namespace
{

// Loads a good recording, follows it with further loads that may fail, and compares the GL trace
// of a redraw with the points that should have survived. Each case names its files by enumerator,
// and the test turns these into paths of files it has just written. A last test redraws between
// loads and an unload to show that nothing stale is drawn.
const std::vector<vyrposition_t> FIRST = {{1, 2, 3}, {4, 5, 6}};
const std::vector<vyrposition_t> SECOND = {{-7, 0, 0.5f}, {8, 9, 10}};

std::vector<std::string> TraceOf(const std::vector<vyrposition_t>& points)
{
    std::vector<std::string> trace = {"glPushAttrib(0x000fffff)", "glColor4f(1, 0, 0, 1)", "glBegin(GL_LINE_STRIP)"};
    for (const vyrposition_t& p : points)
    {
        char line[128];
        // Three %g numbers take at most 13 characters each, so the line fits with room to spare.
        snprintf(line, sizeof line, "glVertex3fv(%g, %g, %g)", p.x, p.y, p.z);
        trace.push_back(line);
    }
    trace.push_back("glEnd()");
    trace.push_back("glPopAttrib()");
    return trace;
}

// The values index the files array in the test, so both must keep the same order. NO_FILE has no
// entry there and must not be used as an index.
enum EFile
{
    GOOD,
    OTHER_GOOD,
    SHORT_76,
    BROKEN_V3,
    VERSION_4,
    NO_FILE
};

struct CChainCase
{
    const char* name;
    // Loaded in order after the first good recording; NO_FILE cancels.
    std::vector<EFile> loads;
    // What the redraw after them shows.
    const std::vector<vyrposition_t>* drawn;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const CChainCase& c, std::ostream* os)
{
    *os << c.name;
}

const CChainCase CHAIN_CASES[] = {
    {"FileOf76BytesKeepsTheOldRecording", {SHORT_76}, &FIRST},
    {"CancelledDialogKeepsTheOldRecording", {NO_FILE}, &FIRST},
    {"BrokenVersion3EmptiesTheRecord", {BROKEN_V3}, nullptr},
    {"UnknownVersionEmptiesTheRecord", {VERSION_4}, nullptr},
    {"SecondGoodLoadReplacesTheFirst", {OTHER_GOOD}, &SECOND},
    {"GoodLoadAfterABrokenOneIsDrawn", {BROKEN_V3, OTHER_GOOD}, &SECOND},
};

class ChainTest : public testing::TestWithParam<CChainCase>
{
};

TEST_P(ChainTest, RedrawShowsWhatThePluginKept)
{
    CTempDir dir;
    vyrrecord_t broken;
    broken.layout = VYR_V3_UNFIXED;
    broken.positions = FIRST;
    // The one field changed from its default in this version 3 file; the case expects the load to
    // leave nothing to draw.
    broken.gravity2 = 1;
    vyrrecord_t version4;
    version4.version = 4;
    version4.positions = FIRST;
    // The short file is as long as a version 2 header, 76 bytes, with no node after it.
    const std::string files[] = {
        WriteRecording(dir, "good.dat", VYR_V2, FIRST),
        WriteRecording(dir, "other.dat", VYR_V3_FIXED, SECOND),
        dir.Write("short.dat", std::string(76, '\0')),
        WriteRecording(dir, "broken.dat", broken),
        WriteRecording(dir, "v4.dat", version4),
    };
    std::vector<std::string> args = {"--gl-trace", "load", files[GOOD]};
    for (EFile file : GetParam().loads)
    {
        args.push_back("load");
        // A bare "load" stands for a cancelled dialog; the action word after it is not taken as
        // its file.
        if (file != NO_FILE)
            args.push_back(files[file]);
    }
    args.push_back("draw");
    CProcessResult result = RunVyrview(args);
    std::vector<std::string> expected;
    // Otherwise expected stays empty: no GL call at all.
    if (GetParam().drawn)
        expected = TraceOf(*GetParam().drawn);
    EXPECT_EQ(expected, TraceLines(result.out)) << result.out;
    // Refused contents still count as a successful run.
    EXPECT_EQ(0, result.status);
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainTest, testing::ValuesIn(CHAIN_CASES),
                         [](const testing::TestParamInfo<CChainCase>& info) { return info.param.name; });

TEST(Chain, EveryRedrawShowsTheRecordAsItIsThen)
{
    CTempDir dir;
    std::string good = WriteRecording(dir, "good.dat", VYR_V2, FIRST);
    // Four redraws give two traces: the first has nothing loaded yet and the third follows the
    // unload.
    CProcessResult result = RunVyrview({"--gl-trace", "draw", "load", good, "draw", "unload", "draw", "load", good, "draw"});
    std::vector<std::string> once = TraceOf(FIRST);
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(expected, TraceLines(result.out));
}

} // namespace
