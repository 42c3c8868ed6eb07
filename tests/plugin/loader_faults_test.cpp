/*
 * Drives vyr_load through failing seeks, tells, allocations and reads, and checks what it prints,
 * what it leaves in the record and that it closes its file. The fixture loads an earlier recording
 * first, then clears the counts, so a test sees only its own load. Table cases arm one fault each
 * through g_Faults; the remaining tests cover files that never open, files refused for their
 * content, and a load that succeeds.
 */
#include <string.h>

#include <functional>

#include "faults.h"
#include "plugin_fixture.h"

namespace
{

// One row of the fault table: arm sets its fault just before the load, console lists the expected
// print calls, and after tells whether the earlier recording must survive.
struct FaultCase
{
    const char* name;
    std::function<void()> arm;
    std::vector<std::string> console;
    ERecordAfter after;
};

// The recording each case loads: two nodes, 116 bytes.
const size_t FILE_SIZE = 116;

// Names the case in test listings.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

// The outcome turns on how far the load gets. Seek and tell faults strike before the length line
// is printed and leave the earlier recording in place; allocation and read faults come after it
// and leave the record empty. The 116 bytes are a 76-byte header and two nodes of 20.
const FaultCase FAULT_CASES[] = {
    {"SeekToEndFails", [] { g_Faults.failSeek = 1; }, {"vyrview: fseek failed\n"}, RECORD_KEPT},
    {"TellFails", [] { g_Faults.failTell = true; }, {"vyrview: ftell failed\n"}, RECORD_KEPT},
    {"SeekBackFails", [] { g_Faults.failSeek = 2; }, {"vyrview: fseek failed\n"}, RECORD_KEPT},
    {"AllocationFails", [] { g_Faults.failMallocSize = FILE_SIZE; },
     {"vyrview: length 116\n", "vyrview: couldn't allocate 116 bytes\n"}, RECORD_EMPTY},
    {"ReadDeliversNothing", [] { g_Faults.readNothing = true; },
     {"vyrview: length 116\n", "vyrview: couldn't read file\n"}, RECORD_EMPTY},
    {"ReadDeliversOneByteShort", [] { g_Faults.readShortBy = 1; },
     {"vyrview: length 116\n", "vyrview: couldn't read file\n"}, RECORD_EMPTY},
    {"ReadDeliversHalf", [] { g_Faults.readShortBy = FILE_SIZE / 2; },
     {"vyrview: length 116\n", "vyrview: couldn't read file\n"}, RECORD_EMPTY},
};

// A record holding an earlier recording, and a second recording file whose
// load the case disturbs.
class VyrLoadFaults : public CLoaderTest
{
protected:
    void SetUp() override
    {
        CLoaderTest::SetUp();
        // Clears any leftover fault, which could otherwise break the load that prepares the
        // record.
        ResetFaults();
        memset(&mVyr, 0, sizeof(mVyr));
        ASSERT_TRUE(vyr_load(&mVyr, Write(Recording(VYR_V3_UNFIXED, 1), "previous.vyr_0.dat").c_str(), Console()));
        // Copies the struct, not the buffer: mBefore.buf is the same pointer as mVyr.buf, so only
        // mVyr is cleaned up.
        mBefore = mVyr;
        mPath = Write(Recording(VYR_V2, 2));
        // Drops the counts of the preparing load, so that each test counts from zero.
        ResetFaults();
        mHost.ClearCalls();
    }

    void TearDown() override
    {
        ResetFaults();
        vyr_cleanup(&mVyr);
    }

    // Every file opened since the last reset was closed exactly once.
    void ExpectEachFileClosedOnce(int opened)
    {
        EXPECT_EQ(g_Faults.opens, opened);
        EXPECT_EQ(g_Faults.closes, opened);
        EXPECT_EQ(g_Faults.strayCloses, 0);
        EXPECT_TRUE(g_Faults.open.empty());
    }

    vyr_t mVyr;
    vyr_t mBefore;
    std::string mPath;
};

class VyrLoadFaultTable : public VyrLoadFaults, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(VyrLoadFaultTable, ReportsTheFaultAndClosesTheFileOnce)
{
    const FaultCase& c = GetParam();
    c.arm();

    EXPECT_FALSE(vyr_load(&mVyr, mPath.c_str(), Console()));

    EXPECT_EQ(mHost.mConsole, c.console);
    if (c.after == RECORD_KEPT)
        ExpectKept(mVyr, mBefore);
    else
        ExpectEmpty(mVyr);
    ExpectEachFileClosedOnce(1);
}

INSTANTIATE_TEST_SUITE_P(Faults, VyrLoadFaultTable, ::testing::ValuesIn(FAULT_CASES),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(VyrLoadFaults, UnopenedFileIsNeverClosed)
{
    // Neither a path without a file nor a null name yields an open file, hence the expected count
    // of 0.
    EXPECT_FALSE(vyr_load(&mVyr, mDir.File("missing.vyr_0.dat").c_str(), Console()));
    EXPECT_FALSE(vyr_load(&mVyr, nullptr, Console()));

    ExpectEachFileClosedOnce(0);
    ExpectKept(mVyr, mBefore);
}

TEST_F(VyrLoadFaults, RefusedFilesAreClosedOnce)
{
    vyrrecord_t version4 = Recording(VYR_V2, 2);
    version4.version = 4;
    // A header without nodes is 76 bytes, which the length test refuses, while the version 4 file
    // is long enough and fails on its version.
    std::string tooShort = Write(Recording(VYR_V2, 0), "short.vyr_0.dat");
    std::string unknown = Write(version4, "version4.vyr_0.dat");
    // Counting starts after the files are written, so the two closes expected below belong to the
    // two loads.
    ResetFaults();

    EXPECT_FALSE(vyr_load(&mVyr, tooShort.c_str(), Console()));
    EXPECT_FALSE(vyr_load(&mVyr, unknown.c_str(), Console()));

    ExpectEachFileClosedOnce(2);
}

TEST_F(VyrLoadFaults, SuccessfulLoadReadsOnceIntoOneBufferAndClosesOnce)
{
    EXPECT_TRUE(vyr_load(&mVyr, mPath.c_str(), Console()));

    // One allocation of exactly the file's length and one read: no second buffer and no piecemeal
    // reading.
    EXPECT_EQ(g_Faults.mallocs, 1);
    EXPECT_EQ(g_Faults.lastMallocSize, FILE_SIZE);
    EXPECT_EQ(g_Faults.reads, 1);
    EXPECT_EQ(mVyr.size, FILE_SIZE);
    ExpectEachFileClosedOnce(1);
}

} // namespace
