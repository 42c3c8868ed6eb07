/*
 * Checks the exact run of print calls vyr_dump makes, not just the text they add up to. One test
 * dumps a zeroed record, the other a record that vyr_load has filled from a written file, and both
 * compare the host's recorded pieces one by one.
 */
#include <string.h>

#include "plugin_fixture.h"

namespace
{

using VyrDump = CLoaderTest;

TEST_F(VyrDump, EmptyRecordPrintsEveryFieldUndefinedOnePieceACall)
{
    vyr_t vyr;
    // All zero is the empty record: its sizes print as 0 and its null field pointers as (undef).
    memset(&vyr, 0, sizeof(vyr));

    vyr_dump(&vyr, Console());

    const std::vector<std::string> pieces = {
        "vyrview: vyr info\n",
        "vyrview: size=0 ",
        "headersize=0 ",
        "nodesize=0 ",
        "v3hack=no\n",
        "vyrview: version=",
        "(undef) ",
        "mapname='(undef)' ",
        "gravity=",
        "(undef) ",
        "pmove_fixed=",
        "(undef) ",
        "pmove_msec=",
        "(undef) ",
        "gravity2=",
        "(undef) ",
        "nodecount=",
        "(undef) ",
        "\n",
    };
    EXPECT_EQ(mHost.mConsole, pieces);
    EXPECT_EQ(mHost.ConsoleText(),
              "vyrview: vyr info\n"
              "vyrview: size=0 headersize=0 nodesize=0 v3hack=no\n"
              "vyrview: version=(undef) mapname='(undef)' gravity=(undef) pmove_fixed=(undef) "
              "pmove_msec=(undef) gravity2=(undef) nodecount=(undef) \n");
}

TEST_F(VyrDump, LoadedFixedRecordPrintsItsValuesOnePieceACall)
{
    vyrrecord_t rec = Recording(VYR_V3_FIXED, 2);
    rec.mapname = "elm";
    rec.gravity = 650;
    rec.pmove_fixed = 1;
    rec.pmove_msec = 125;
    vyr_t vyr;
    memset(&vyr, 0, sizeof(vyr));
    ASSERT_TRUE(vyr_load(&vyr, Write(rec).c_str(), Console()));
    // The load prints its own messages and a dump, so they are dropped here to leave only the
    // pieces of the call under test.
    mHost.ClearCalls();

    vyr_dump(&vyr, Console());

    // The size is the 84-byte header plus two nodes of 20 bytes, 124 in all; gravity2 stays
    // undefined because the fixed layout has no such field.
    const std::vector<std::string> pieces = {
        "vyrview: vyr info\n",
        "vyrview: size=124 ",
        "headersize=84 ",
        "nodesize=20 ",
        "v3hack=yes\n",
        "vyrview: version=",
        "3 ",
        "mapname='elm' ",
        "gravity=",
        "650 ",
        "pmove_fixed=",
        "1 ",
        "pmove_msec=",
        "125 ",
        "gravity2=",
        "(undef) ",
        "nodecount=",
        "2 ",
        "\n",
    };
    EXPECT_EQ(mHost.mConsole, pieces);
    vyr_cleanup(&vyr);
}

} // namespace
