/*
 * Checks which recordings the loader accepts or refuses, from a file through vyr_load and from
 * memory through vyr_parse. Tables of cases build recordings, each with its expected messages and
 * the expected state of the record. The fixture first loads a fixed-layout recording, so that a
 * refusal can be seen either to keep it or to empty the record, and an accepted load can be seen
 * to replace every field. The written cases run through both entry points, which must print the
 * same lines and leave the same result.
 */
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include <filesystem>
#include <functional>

#include "plugin_fixture.h"

namespace
{

// Where the file a case loads comes from.
enum ESource
{
    // The recording that the case's build returns, written to the case's file.
    SOURCE_WRITTEN,
    // A path in the test directory at which nothing is written.
    SOURCE_MISSING,
    // vyr_load gets a null pointer instead of a path.
    SOURCE_NO_NAME,
    // A sparse file of 4294967295 bytes, the least length refused as too long.
    SOURCE_MAX_UINT
};

// A refused load: where its file comes from, and what the loader prints and
// leaves in a record that held an earlier recording.
struct RefusedCase
{
    const char* name;
    ESource source;
    // Called only for SOURCE_WRITTEN; the cases with other sources leave it null.
    std::function<vyrrecord_t()> build;
    std::vector<std::string> messages;
    ERecordAfter after;
};

// Where a layout puts the record's fields: its header size, where its count
// lies, and which of the optional fields it has.
struct LayoutFields
{
    // Also the offset of the first node, since the nodes follow the header directly.
    int32_t headersize;
    // The count is the last four bytes of the header, so this is headersize minus 4 in all three
    // layouts.
    uint32_t nodecountOffset;
    bool hasPmove;
    bool hasGravity2;
    bool v3hack;
};

// The version lies at 0, the 64-byte map name at 4, gravity at 68 and the count at 72, which makes
// 76 bytes.
const LayoutFields V2_FIELDS = {76, 72, false, false, false};
// Three fields come between gravity and the count: pmove_fixed at 72, pmove_msec at 76 and
// gravity2 at 80. They push the count to 84.
const LayoutFields UNFIXED_FIELDS = {88, 84, true, true, false};
// Without gravity2 the count moves up to 80, where the unfixed layout keeps gravity2. A fixed file
// read as unfixed therefore shows its node count as gravity2. With one node that value is 1, so
// gravity 800 fails the comparison in OneNodeFixedTakenForUnfixed. In OneNodeFixedWithGravity1 the
// comparison passes, but 104 - 88 leaves 16 bytes, less than one node of 20.
const LayoutFields FIXED_FIELDS = {84, 80, true, false, true};

// An accepted load: the print calls before the dump, one message each, the
// dump's three lines, and the layout the record must show.
struct AcceptedCase
{
    const char* name;
    std::function<vyrrecord_t()> build;
    std::vector<std::string> messages;
    std::string dump;
    LayoutFields fields;
};

// Builds the default recording for n nodes and then lets change alter it. Setting nodecount this
// way changes only the stored count, not the nodes written: the version 2 recording of two nodes
// with a count of 3 is still 116 bytes long.
vyrrecord_t Changed(EVyrLayout layout, int n, const std::function<void(vyrrecord_t&)>& change)
{
    vyrrecord_t rec = Recording(layout, n);
    change(rec);
    return rec;
}

// Returns a function that builds the recording, so the case tables hold recipes and the building
// waits until a test runs. The capture is by value because the parameters are gone by then.
std::function<vyrrecord_t()> Plain(EVyrLayout layout, int n)
{
    return [=] { return Recording(layout, n); };
}

// As Plain, with a change applied to each recording built; the closure keeps its own copy of the
// change function.
std::function<vyrrecord_t()> With(EVyrLayout layout, int n, std::function<void(vyrrecord_t&)> change)
{
    return [=] { return Changed(layout, n, change); };
}

// Where long has 32 bits, as in the 32-bit reference build, the C library
// will not open a file whose length a long cannot hold.
const std::vector<std::string> MAX_UINT_MESSAGES =
    sizeof(long) > 4 ? std::vector<std::string>{"vyrview: length 4294967295\n", "vyrview: length >= MAX_UINT\n"}
                     : std::vector<std::string>{"vyrview: fopen failed\n"};

// Name the cases in test listings.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << c.name;
}

// The messages show the order of the checks, and the order decides the record's fate. A file that
// cannot be opened or has a refused length leaves the earlier recording in place. Once the length
// passes, every later refusal empties the record: version, version 3 layout, whole number of
// nodes, then the count. The limits are tested from both sides: 76 bytes is too short, while 77
// gets past the length test and fails because the 1 byte after the header is no whole node.
// TrailingPartialNode is 76 + 5 * 20 + 3 = 179 bytes.
const RefusedCase REFUSED_CASES[] = {
    {"MissingFile", SOURCE_MISSING, nullptr, {"vyrview: fopen failed\n"}, RECORD_KEPT},
    {"NoFileName", SOURCE_NO_NAME, nullptr, {"vyrview: fopen failed\n"}, RECORD_KEPT},
    {"EmptyFile", SOURCE_WRITTEN, With(VYR_V2, 0, [](vyrrecord_t& r) { r.truncate_to = 0; }),
     {"vyrview: length 0\n", "vyrview: file too short\n"}, RECORD_KEPT},
    {"Length76", SOURCE_WRITTEN, Plain(VYR_V2, 0), {"vyrview: length 76\n", "vyrview: file too short\n"},
     RECORD_KEPT},
    {"LengthMaxUint", SOURCE_MAX_UINT, nullptr, MAX_UINT_MESSAGES, RECORD_KEPT},
    {"Length77CountZero", SOURCE_WRITTEN, With(VYR_V2, 0, [](vyrrecord_t& r) { r.extra_bytes = 1; }),
     {"vyrview: length 77\n", "vyrview: loaded vyr_version 2\n",
      "vyrview: file doesn't have a whole number of nodes\n"},
     RECORD_EMPTY},
    {"Version4", SOURCE_WRITTEN, With(VYR_V2, 1, [](vyrrecord_t& r) { r.version = 4; }),
     {"vyrview: length 96\n", "vyrview: loaded vyr_version 4\n", "vyrview: don't know how to load vyr version 4\n"},
     RECORD_EMPTY},
    {"VersionNegative", SOURCE_WRITTEN, With(VYR_V2, 1, [](vyrrecord_t& r) { r.version = -3; }),
     {"vyrview: length 96\n", "vyrview: loaded vyr_version -3\n", "vyrview: don't know how to load vyr version -3\n"},
     RECORD_EMPTY},
    {"V3Of88Bytes", SOURCE_WRITTEN, Plain(VYR_V3_UNFIXED, 0),
     {"vyrview: length 88\n", "vyrview: loaded vyr_version 3\n", "vyrview: file too short to be a vyr v3\n"},
     RECORD_EMPTY},
    {"UnfixedGravityMismatch", SOURCE_WRITTEN, With(VYR_V3_UNFIXED, 2, [](vyrrecord_t& r) { r.gravity2 = 700; }),
     {"vyrview: length 128\n", "vyrview: loaded vyr_version 3\n", "vyrview: looks like an unfixed vyr v3\n",
      "vyrview: gravity != gravity2, giving up!\n"},
     RECORD_EMPTY},
    {"FixedNode0NotZero", SOURCE_WRITTEN, With(VYR_V3_FIXED, 3, [](vyrrecord_t& r) { r.node0_number = 5; }),
     {"vyrview: length 144\n", "vyrview: loaded vyr_version 3\n", "vyrview: looks like a fixed vyr v3\n",
      "vyrview: nodenum of node 0 not 0!, giving up!\n"},
     RECORD_EMPTY},
    {"MalformedV3", SOURCE_WRITTEN, With(VYR_V3_UNFIXED, 2, [](vyrrecord_t& r) { r.nodecount = 9; }),
     {"vyrview: length 128\n", "vyrview: loaded vyr_version 3\n", "vyrview: malformed vyr v3 giving up\n"},
     RECORD_EMPTY},
    {"OneNodeFixedTakenForUnfixed", SOURCE_WRITTEN, Plain(VYR_V3_FIXED, 1),
     {"vyrview: length 104\n", "vyrview: loaded vyr_version 3\n", "vyrview: looks like an unfixed vyr v3\n",
      "vyrview: gravity != gravity2, giving up!\n"},
     RECORD_EMPTY},
    {"OneNodeFixedWithGravity1", SOURCE_WRITTEN, With(VYR_V3_FIXED, 1, [](vyrrecord_t& r) { r.gravity = 1; }),
     {"vyrview: length 104\n", "vyrview: loaded vyr_version 3\n", "vyrview: looks like an unfixed vyr v3\n",
      "vyrview: file doesn't have a whole number of nodes\n"},
     RECORD_EMPTY},
    {"CountMismatch", SOURCE_WRITTEN, With(VYR_V2, 2, [](vyrrecord_t& r) { r.nodecount = 3; }),
     {"vyrview: length 116\n", "vyrview: loaded vyr_version 2\n",
      "vyrview: file size / number of nodes doesn't match\n"},
     RECORD_EMPTY},
    {"NegativeCount", SOURCE_WRITTEN, With(VYR_V2, 2, [](vyrrecord_t& r) { r.nodecount = -1; }),
     {"vyrview: length 116\n", "vyrview: loaded vyr_version 2\n",
      "vyrview: file size / number of nodes doesn't match\n"},
     RECORD_EMPTY},
    {"HugeCount", SOURCE_WRITTEN, With(VYR_V2, 2, [](vyrrecord_t& r) { r.nodecount = INT32_MAX; }),
     {"vyrview: length 116\n", "vyrview: loaded vyr_version 2\n",
      "vyrview: file size / number of nodes doesn't match\n"},
     RECORD_EMPTY},
    {"TrailingPartialNode", SOURCE_WRITTEN, With(VYR_V2, 5, [](vyrrecord_t& r) { r.extra_bytes = 3; }),
     {"vyrview: length 179\n", "vyrview: loaded vyr_version 2\n",
      "vyrview: file doesn't have a whole number of nodes\n"},
     RECORD_EMPTY},
};

// Each length is header plus 20 bytes a node: 76 + 40 = 116 for version 2, 88 + 60 = 148 for three
// unfixed nodes, 84 + 40 = 124 for two fixed ones. The fixed layout starts at two nodes here
// because the one-node files are among the refused cases. In MapNameWithoutNul the name fills all
// 64 bytes with no terminator, so the dump has to stop at the field's end and not run on into
// gravity.
const AcceptedCase ACCEPTED_CASES[] = {
    {"Version2", Plain(VYR_V2, 2), {"vyrview: length 116\n", "vyrview: loaded vyr_version 2\n"},
     "vyrview: vyr info\n"
     "vyrview: size=116 headersize=76 nodesize=20 v3hack=no\n"
     "vyrview: version=2 mapname='ashfen' gravity=800 pmove_fixed=(undef) pmove_msec=(undef) gravity2=(undef) "
     "nodecount=2 \n",
     V2_FIELDS},
    {"Version2OneNode", Plain(VYR_V2, 1), {"vyrview: length 96\n", "vyrview: loaded vyr_version 2\n"},
     "vyrview: vyr info\n"
     "vyrview: size=96 headersize=76 nodesize=20 v3hack=no\n"
     "vyrview: version=2 mapname='ashfen' gravity=800 pmove_fixed=(undef) pmove_msec=(undef) gravity2=(undef) "
     "nodecount=1 \n",
     V2_FIELDS},
    {"Unfixed", With(VYR_V3_UNFIXED, 3, [](vyrrecord_t& r) { r.pmove_fixed = 1; }),
     {"vyrview: length 148\n", "vyrview: loaded vyr_version 3\n", "vyrview: looks like an unfixed vyr v3\n"},
     "vyrview: vyr info\n"
     "vyrview: size=148 headersize=88 nodesize=20 v3hack=no\n"
     "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=1 pmove_msec=8 gravity2=800 nodecount=3 \n",
     UNFIXED_FIELDS},
    {"UnfixedOneNode", Plain(VYR_V3_UNFIXED, 1),
     {"vyrview: length 108\n", "vyrview: loaded vyr_version 3\n", "vyrview: looks like an unfixed vyr v3\n"},
     "vyrview: vyr info\n"
     "vyrview: size=108 headersize=88 nodesize=20 v3hack=no\n"
     "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=0 pmove_msec=8 gravity2=800 nodecount=1 \n",
     UNFIXED_FIELDS},
    {"FixedTwoNodes", With(VYR_V3_FIXED, 2, [](vyrrecord_t& r) { r.pmove_msec = 11; }),
     {"vyrview: length 124\n", "vyrview: loaded vyr_version 3\n", "vyrview: looks like a fixed vyr v3\n"},
     "vyrview: vyr info\n"
     "vyrview: size=124 headersize=84 nodesize=20 v3hack=yes\n"
     "vyrview: version=3 mapname='ashfen' gravity=800 pmove_fixed=0 pmove_msec=11 gravity2=(undef) "
     "nodecount=2 \n",
     FIXED_FIELDS},
    {"MapNameWithoutNul", With(VYR_V2, 2, [](vyrrecord_t& r) { r.mapname = std::string(64, 'm') + "beyond"; }),
     {"vyrview: length 116\n", "vyrview: loaded vyr_version 2\n"},
     "vyrview: vyr info\n"
     "vyrview: size=116 headersize=76 nodesize=20 v3hack=no\n"
     "vyrview: version=2 mapname='" +
         std::string(64, 'm') +
         "' gravity=800 pmove_fixed=(undef) pmove_msec=(undef) gravity2=(undef) nodecount=2 \n",
     V2_FIELDS},
};

// A record that holds a fixed-layout recording, whose v3hack and pmove fields
// a later load of another layout must not inherit.
class VyrLoad : public CLoaderTest
{
protected:
    void SetUp() override
    {
        CLoaderTest::SetUp();
        // The fixed layout and a map name of its own make this recording differ from those the
        // cases load, so leftovers would show.
        vyrrecord_t previous = Recording(VYR_V3_FIXED, 2);
        previous.mapname = "previous";
        mPreviousPath = Write(previous, "previous.vyr_0.dat");
        memset(&mVyr, 0, sizeof(mVyr));
        ASSERT_TRUE(vyr_load(&mVyr, mPreviousPath.c_str(), Console()));
        // A copy of the struct alone: its pointers lead into mVyr's buffer and serve for
        // comparison, so only mVyr may be cleaned up.
        mBefore = mVyr;
        // The preparing load has printed its own lines, which would otherwise come before those a
        // case expects.
        mHost.ClearCalls();
    }

    void TearDown() override
    {
        // Works whether the test left a recording or an empty record, since cleaning up an empty
        // record leaves it empty.
        vyr_cleanup(&mVyr);
    }

    vyr_t mVyr;
    vyr_t mBefore;
    std::string mPreviousPath;
};

class VyrRefusedLoad : public VyrLoad, public ::testing::WithParamInterface<RefusedCase>
{
protected:
    // Puts the case's file in place and returns its path. The path comes back for every source,
    // even where no file was written: SOURCE_MISSING relies on that, and for SOURCE_NO_NAME the
    // caller ignores it.
    std::string Source(const RefusedCase& c)
    {
        std::string path = mDir.File("case.vyr_0.dat");
        if (c.source == SOURCE_WRITTEN)
            Write(c.build(), "case.vyr_0.dat");
        else if (c.source == SOURCE_MAX_UINT)
        {
            // The file starts as a valid one-node recording and is then stretched, so its length
            // is the only ground for refusing it.
            Write(Recording(VYR_V2, 1), "case.vyr_0.dat");
            std::filesystem::resize_file(path, 4294967295ull);
        }
        return path;
    }
};

TEST_P(VyrRefusedLoad, ReportsAndLeavesTheRecord)
{
    const RefusedCase& c = GetParam();
    std::string path = Source(c);

    EXPECT_FALSE(vyr_load(&mVyr, c.source == SOURCE_NO_NAME ? nullptr : path.c_str(), Console()));

    EXPECT_EQ(mHost.mConsole, c.messages);
    if (c.after == RECORD_KEPT)
    {
        ExpectKept(mVyr, mBefore);
        // Reads through the record's buffer after the refusal, so the old buffer must still be
        // allocated and hold the earlier file unchanged, beyond the pointers being the same.
        EXPECT_EQ(std::vector<unsigned char>(mVyr.buf, mVyr.buf + mVyr.size), FileBytes(mPreviousPath));
    }
    else
        ExpectEmpty(mVyr);
}

// The case name becomes part of the test's name, so names must be unique within the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, VyrRefusedLoad, ::testing::ValuesIn(REFUSED_CASES),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The refused files again, their bytes parsed from memory: the same lines,
// the record left the same way. A file's own failures (no file, no name) have
// no counterpart in memory.
std::vector<RefusedCase> WrittenCases()
{
    std::vector<RefusedCase> cases;
    for (const RefusedCase& c : REFUSED_CASES)
        if (c.source == SOURCE_WRITTEN)
            cases.push_back(c);
    return cases;
}

using VyrRefusedParse = VyrRefusedLoad;

// The alias gives these tests a suite name of their own over the same fixture, so they can be
// instantiated with the shorter list of cases.
TEST_P(VyrRefusedParse, ReportsAndLeavesTheRecordAsTheFileDoes)
{
    const RefusedCase& c = GetParam();
    // For EmptyFile the vector is empty and its data() may be null, so the parse has to take a
    // null buffer with size 0 as a length of 0.
    std::vector<unsigned char> bytes = FileBytes(Source(c));

    EXPECT_FALSE(vyr_parse(&mVyr, bytes.data(), bytes.size(), Console()));

    EXPECT_EQ(mHost.mConsole, c.messages);
    if (c.after == RECORD_KEPT)
        ExpectKept(mVyr, mBefore);
    else
        ExpectEmpty(mVyr);
}

INSTANTIATE_TEST_SUITE_P(Cases, VyrRefusedParse, ::testing::ValuesIn(WrittenCases()),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

class VyrAcceptedLoad : public VyrLoad, public ::testing::WithParamInterface<AcceptedCase>
{
protected:
    // Where each field lies in the buffer (-1 for a null one), with the
    // sizes and the layout flag, in 64 bits, which hold the unsigned size
    // and an offset alike (a pointer difference has 32 in a 32-bit build).
    static std::vector<int64_t> FieldOffsets(const vyr_t& vyr)
    {
        // The result is offsets, not addresses, because a load and a parse put their bytes in
        // different buffers. For UnfixedOneNode it is 108, 88, 20, 0 and then 0, 4, 68, 72, 76,
        // 80, 84, 88.
        std::vector<int64_t> offsets = {vyr.size, vyr.headersize, vyr.nodesize, vyr.v3hack};
        // The fields have different pointer types; the casts give the list the single element type
        // the loop needs.
        for (const void* field : {(const void*)vyr.version, (const void*)vyr.mapname, (const void*)vyr.gravity,
                                  (const void*)vyr.pmove_fixed, (const void*)vyr.pmove_msec,
                                  (const void*)vyr.gravity2, (const void*)vyr.nodecount, (const void*)vyr.nodes})
            offsets.push_back(field ? (const unsigned char*)field - vyr.buf : -1);
        return offsets;
    }
};

TEST_P(VyrAcceptedLoad, ReportsAndPointsTheFieldsIntoTheFile)
{
    const AcceptedCase& c = GetParam();
    std::string path = Write(c.build(), "case.vyr_0.dat");

    EXPECT_TRUE(vyr_load(&mVyr, path.c_str(), Console()));

    // Stops the test if too few calls were made, because the iterator range below would otherwise
    // run past the end of the list.
    ASSERT_GE(mHost.mConsole.size(), c.messages.size());
    std::vector<std::string> messages(mHost.mConsole.begin(), mHost.mConsole.begin() + c.messages.size());
    EXPECT_EQ(messages, c.messages);
    // The dump's pieces are joined and compared as text, while the messages before them are
    // compared call by call.
    std::string dump;
    for (size_t i = c.messages.size(); i < mHost.mConsole.size(); i++)
        dump += mHost.mConsole[i];
    EXPECT_EQ(dump, c.dump);
    std::vector<unsigned char> bytes = FileBytes(path);
    ASSERT_NE(mVyr.buf, nullptr);
    // A fatal check, because memcmp goes over bytes.size() bytes and must not read past a shorter
    // buffer.
    ASSERT_EQ(mVyr.size, bytes.size());
    EXPECT_EQ(memcmp(mVyr.buf, bytes.data(), bytes.size()), 0);
    const LayoutFields& f = c.fields;
    EXPECT_EQ(mVyr.headersize, f.headersize);
    EXPECT_EQ(mVyr.nodesize, 20);
    EXPECT_EQ(mVyr.v3hack, f.v3hack);
    unsigned char* buf = mVyr.buf;
    // From here on each field is checked to point into the record's own buffer, so the pointers
    // hold only as long as that buffer does. Fields the layout lacks must be null, even though the
    // earlier fixed recording had set the pmove ones.
    EXPECT_EQ((void*)mVyr.version, buf);
    EXPECT_EQ((void*)mVyr.mapname, buf + 4);
    EXPECT_EQ((void*)mVyr.gravity, buf + 68);
    EXPECT_EQ((void*)mVyr.pmove_fixed, f.hasPmove ? buf + 72 : nullptr);
    EXPECT_EQ((void*)mVyr.pmove_msec, f.hasPmove ? buf + 76 : nullptr);
    EXPECT_EQ((void*)mVyr.gravity2, f.hasGravity2 ? buf + 80 : nullptr);
    EXPECT_EQ((void*)mVyr.nodecount, buf + f.nodecountOffset);
    EXPECT_EQ(mVyr.nodes, buf + f.headersize);
    // The nodes must fill the rest of the file exactly: for FixedTwoNodes 124 - 84 = 40 = 20 * 2.
    EXPECT_EQ(mVyr.size - (uint32_t)mVyr.headersize, 20u * (uint32_t)*mVyr.nodecount);
}

// Parsed from memory, the file's bytes print the same lines, and the record
// holds its own copy of them with every field where the file's load put it.
TEST_P(VyrAcceptedLoad, ParsingTheBytesReportsTheSameAndCopiesThem)
{
    const AcceptedCase& c = GetParam();
    std::string path = Write(c.build(), "case.vyr_0.dat");
    ASSERT_TRUE(vyr_load(&mVyr, path.c_str(), Console()));
    // Saved now, because the cleanup and ClearCalls below discard both the record's fields and the
    // printed lines.
    std::vector<std::string> loaded = mHost.mConsole;
    std::vector<int64_t> fields = FieldOffsets(mVyr);
    // Empties the record, so that the parse has to set every field itself and cannot pass on what
    // the load left.
    vyr_cleanup(&mVyr);
    mHost.ClearCalls();
    std::vector<unsigned char> bytes = FileBytes(path);

    EXPECT_TRUE(vyr_parse(&mVyr, bytes.data(), bytes.size(), Console()));

    EXPECT_EQ(mHost.mConsole, loaded);
    // The record must own a separate buffer: it may not keep the caller's, which here belongs to a
    // vector that ends with the test.
    ASSERT_NE(mVyr.buf, bytes.data());
    ASSERT_EQ(mVyr.size, bytes.size());
    EXPECT_EQ(memcmp(mVyr.buf, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(FieldOffsets(mVyr), fields);
}

INSTANTIATE_TEST_SUITE_P(Cases, VyrAcceptedLoad, ::testing::ValuesIn(ACCEPTED_CASES),
                         [](const ::testing::TestParamInfo<AcceptedCase>& info) { return info.param.name; });

// Sizes and buffers that only a parse from memory can be given: the length
// test refuses the long ones before a byte is read.
struct MemoryCase
{
    const char* name;
    const unsigned char* buf;
    size_t size;
    std::vector<std::string> messages;
};

// Only 96 bytes stand behind the far larger sizes some cases claim, so a parse that read or copied
// before testing the length would run off the array.
const unsigned char SOME_BYTES[96] = {2};

// GoogleTest finds this overload through the argument's namespace; without it a case would be
// listed as raw bytes.
void PrintTo(const MemoryCase& c, std::ostream* os)
{
    *os << c.name;
}

// A null buffer counts as length 0 whatever size comes with it, which is why 96 is reported as 0.
// A size beyond LONG_MAX is printed as LONG_MAX, but the refusal goes by the real size: with a
// 32-bit long, 4294967295 prints as 2147483647 and is still refused as too long.
const MemoryCase MEMORY_CASES[] = {
    {"NullBuffer", nullptr, 96, {"vyrview: length 0\n", "vyrview: file too short\n"}},
    {"NullBufferNoBytes", nullptr, 0, {"vyrview: length 0\n", "vyrview: file too short\n"}},
    // The length line prints as a long: where a long has 32 bits, as LONG_MAX.
    {"SizeMaxUint",
     SOME_BYTES,
     4294967295ull,
     {"vyrview: length " + std::to_string(4294967295ull > (unsigned long)LONG_MAX ? LONG_MAX : 4294967295ll) + "\n",
      "vyrview: length >= MAX_UINT\n"}},
    {"SizePastLongMax",
     SOME_BYTES,
     SIZE_MAX,
     {"vyrview: length " + std::to_string(LONG_MAX) + "\n", "vyrview: length >= MAX_UINT\n"}},
};

// Reuses the fixture that starts with a loaded recording, so that a refusal can be checked to
// leave it alone.
class VyrParseMemory : public VyrLoad, public ::testing::WithParamInterface<MemoryCase>
{
};

TEST_P(VyrParseMemory, RefusesBeforeTouchingTheRecord)
{
    const MemoryCase& c = GetParam();

    EXPECT_FALSE(vyr_parse(&mVyr, c.buf, c.size, Console()));

    EXPECT_EQ(mHost.mConsole, c.messages);
    ExpectKept(mVyr, mBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, VyrParseMemory, ::testing::ValuesIn(MEMORY_CASES),
                         [](const ::testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// The bytes may be the record's own: they are copied before its old buffer
// is released.
TEST_F(VyrLoad, ParsesTheRecordsOwnBytesAgain)
{
    // Taken beforehand, because the parse replaces the buffer and leaves nothing else to compare
    // with.
    std::vector<unsigned char> bytes(mVyr.buf, mVyr.buf + mVyr.size);

    // The source pointer is the very buffer this call will release. Releasing before copying would
    // read freed memory.
    EXPECT_TRUE(vyr_parse(&mVyr, mVyr.buf, mVyr.size, Console()));

    ASSERT_EQ(mVyr.size, bytes.size());
    EXPECT_EQ(memcmp(mVyr.buf, bytes.data(), bytes.size()), 0);
    // The record held a fixed-layout recording, so the second parse must recognise that layout
    // again.
    EXPECT_TRUE(mVyr.v3hack);
    EXPECT_EQ(mHost.mConsole.front(), "vyrview: length " + std::to_string(bytes.size()) + "\n");
}

using VyrCleanup = CLoaderTest;

TEST_F(VyrCleanup, EmptiesALoadedRecordAndLeavesAnEmptyOneEmpty)
{
    vyr_t vyr;
    memset(&vyr, 0, sizeof(vyr));
    ASSERT_TRUE(vyr_load(&vyr, Write(Recording(VYR_V3_UNFIXED, 2)).c_str(), Console()));
    mHost.ClearCalls();
    vyr_cleanup(&vyr);
    ExpectEmpty(vyr);
    // The second call meets a record already emptied; the first must have reset the buffer
    // pointer, or this one would release the same memory twice.
    vyr_cleanup(&vyr);
    ExpectEmpty(vyr);
    EXPECT_TRUE(mHost.mConsole.empty());
}

} // namespace
