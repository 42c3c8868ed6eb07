#ifndef PLUGIN_FIXTURE_H
#define PLUGIN_FIXTURE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_host.h"
#include "plugin.h"
#include "temp_dir.h"
#include "vyrrecord.h"

// A fake host and a temporary directory for recording files. The plugin's
// tables stay empty: the loader reaches the console only through the print
// function it is handed.
class CLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Writes the recording into the directory and returns its path.
    std::string Write(const vyrrecord_t& rec, const std::string& name = "trail.vyr_0.dat");

    // The fake host's console, to hand to the loader.
    PFN_VYRPRINTF Console() const;

    CFakeHost mHost;
    CTempDir mDir;
};

// The fake host installed in the plugin's tables as well, for the entry
// points, the commands and the renderer. The plugin's record g_vyr is emptied
// before and after.
class CPluginTest : public CLoaderTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A recording of the layout with n nodes at distinct positions.
vyrrecord_t Recording(EVyrLayout layout, int n);

// What a refused load leaves in a record that held an earlier recording.
enum ERecordAfter
{
    RECORD_KEPT,
    RECORD_EMPTY
};

// Checks that every field of the record is zero, false or null.
void ExpectEmpty(const vyr_t& vyr);

// Checks that the record is field for field what it was.
void ExpectKept(const vyr_t& vyr, const vyr_t& before);

// The file's bytes.
std::vector<unsigned char> FileBytes(const std::string& path);

#endif
