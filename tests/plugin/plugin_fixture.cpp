/*
 * Sets up the two test fixtures and the helpers that build, write and compare recordings.
 * CPluginTest adds to CLoaderTest by copying the fake host's tables into the plugin's globals and
 * emptying g_vyr on both sides of a test. Those globals outlive a single test, so TearDown has to
 * undo what SetUp installs.
 */
#include "plugin_fixture.h"

#include <string.h>

#include <fstream>
#include <iterator>

void CLoaderTest::SetUp()
{
    ASSERT_FALSE(mDir.Path().empty());
}

PFN_VYRPRINTF CLoaderTest::Console() const
{
    return mHost.mFuncTable.m_pfnSysPrintf;
}

void CPluginTest::SetUp()
{
    CLoaderTest::SetUp();
    g_FuncTable = mHost.mFuncTable;
    g_QglTable = mHost.mQglTable;
    vyr_cleanup(&g_vyr);
}

void CPluginTest::TearDown()
{
    vyr_cleanup(&g_vyr);
    memset(&g_FuncTable, 0, sizeof(g_FuncTable));
    memset(&g_QglTable, 0, sizeof(g_QglTable));
}

std::string CLoaderTest::Write(const vyrrecord_t& rec, const std::string& name)
{
    std::string path = mDir.File(name);
    EXPECT_TRUE(vyr_record_write(rec, path.c_str())) << path;
    return path;
}

// Node i sits at (10i + 0.5, -2i - 0.25, 100 + i), so node 2 is (20.5, -4.25, 102); such small
// values are exact in float and compare without a tolerance.
vyrrecord_t Recording(EVyrLayout layout, int n)
{
    vyrrecord_t rec;
    rec.layout = layout;
    for (int i = 0; i < n; i++)
        rec.positions.push_back({10.0f * i + 0.5f, -2.0f * i - 0.25f, 100.0f + i});
    return rec;
}

void ExpectKept(const vyr_t& vyr, const vyr_t& before)
{
    EXPECT_EQ(vyr.size, before.size);
    EXPECT_EQ(vyr.headersize, before.headersize);
    EXPECT_EQ(vyr.nodesize, before.nodesize);
    EXPECT_EQ(vyr.v3hack, before.v3hack);
    EXPECT_EQ(vyr.version, before.version);
    EXPECT_EQ(vyr.mapname, before.mapname);
    EXPECT_EQ(vyr.gravity, before.gravity);
    EXPECT_EQ(vyr.pmove_fixed, before.pmove_fixed);
    EXPECT_EQ(vyr.pmove_msec, before.pmove_msec);
    EXPECT_EQ(vyr.gravity2, before.gravity2);
    EXPECT_EQ(vyr.nodecount, before.nodecount);
    // Pointers are compared by address: a kept record still has the same buffers, not equal
    // copies.
    EXPECT_EQ(vyr.nodes, before.nodes);
    EXPECT_EQ(vyr.buf, before.buf);
}

void ExpectEmpty(const vyr_t& vyr)
{
    ExpectKept(vyr, vyr_t());
}

std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
