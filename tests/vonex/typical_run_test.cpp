/*
 * Runs the whole life of a host and a loaded plugin: scan the search paths, resolve the
 * requirements both ways, call through the received table, then shut down. A second module that
 * nobody requires shows that unused ones are unloaded. Pointers in the log are masked, as they
 * differ between runs.
 */
#include <string>

#include <gtest/gtest.h>

#include "fixture_api.h"
#include "server_test.h"
#include "test_host_client.h"

namespace
{

// The host's side of the Overview's typical run, against a fixture module
// shaped like the plugin: it provides "plugin" and requires the host's
// "brontel" and "qgl" tables, which the host's builtin client provides.
class TypicalRun : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Each table states its own size in its first field before it is offered.
        mHostTable.m_nSize = sizeof(mHostTable);
        mGlTable.m_nSize = sizeof(mGlTable);
        mHost.AddAPI("brontel", "*", sizeof(mHostTable), VNX_PROVIDE, &mHostTable);
        mHost.AddAPI("qgl", "*", sizeof(mGlTable), VNX_PROVIDE, &mGlTable);
        // Discards what AddAPI logged, so the first check sees just the scan.
        TakeLog();
    }
    // Builds the log line for one provided API; the fixture modules call themselves "fixture "
    // plus their module name.
    std::string Provided(const std::string& major, const std::string& module, int size)
    {
        return "AddAPI: VNX_PROVIDE <ptr> '" + major + "' '" + module + "' from 'fixture " + module + "', size " +
               std::to_string(size) + "\n";
    }

    _VEKFuncTable_1 mHostTable = {};
    _VEKQglTable mGlTable = {};
    // Keep can be called here because the base class, with its list of kept objects, is
    // constructed before this member.
    CTestHostClient& mHost = Keep<CTestHostClient>("host", "plugin", (int)sizeof(_VEKPluginTable));
};

TEST_F(TypicalRun, HostResolvesThePluginAndShutsDown)
{
    std::string typical = FixturePath("typical");
    std::string unused = FixturePath("unused");
    std::string plugin = typical + "fake_plugin.so";
    // Added first but scanned last: the log below shows the later path being searched first.
    AddPath(unused);
    AddPath(typical);
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    EXPECT_EQ(MaskPointers(TakeLog()),
              "Vonex Scanning modules path: " + typical + "\nFound '" + plugin + "'\nEnumerate interfaces on '" +
                  plugin + "'\n" + Provided("plugin", "fake_plugin", sizeof(_VEKPluginTable)) +
                  Format("AddAPI: VNX_REQUIRE <ptr> 'brontel' '*' from 'fixture fake_plugin', size %d\n"
                         "AddAPI: VNX_REQUIRE <ptr> 'qgl' '*' from 'fixture fake_plugin', size %d\n",
                         (int)sizeof(_VEKFuncTable_1), (int)sizeof(_VEKQglTable)) +
                  "Vonex Scanning modules path: " + unused + "\nFound '" + unused + "unused.so'\n" +
                  "Enumerate interfaces on '" + unused + "unused.so'\n" +
                  Provided("unused", "unused", sizeof(_FixtureTable)));

    mServer->EnumerateBuiltinModule(&mHost);
    EXPECT_EQ(mHost.mpEnumeratedBy, mServer.get());
    ASSERT_TRUE(mServer->Resolve(&mHost));
    CVonexMatchManager* family = mHost.GetFamily();
    ASSERT_EQ(family->GetRequirementCount(), 1);
    APIDescriptor_t* requirement = family->GetRequirement(0);
    // The plugin declares "brontel" before "qgl", yet "qgl" is requested first, as the latest
    // entry is handled first. The plugin is activated once both tables are filled, and only then
    // asked for its own.
    EXPECT_EQ(MaskPointers(TakeLog()), "RequestAPI 'qgl' '*' from 'host' for API <ptr>\n"
                                       "RequestAPI 'brontel' '*' from 'host' for API <ptr>\n"
                                       "'fixture fake_plugin' activated\n"
                                       "RequestAPI 'plugin' 'fake_plugin' from 'fixture fake_plugin' for API <ptr>\n"
                                       "Unloading an unused module: 'fixture unused'\n"
                                       "dlclose 'fixture unused'\n");
    EXPECT_TRUE(requirement->mbTableInitDone);
    _VEKPluginTable* table = static_cast<_VEKPluginTable*>(requirement->mpTable);
    EXPECT_EQ(table->m_nSize, (int)sizeof(_VEKPluginTable));
    ASSERT_NE(table->m_pfnVEKPlug_GetName, nullptr);
    EXPECT_STREQ(table->m_pfnVEKPlug_GetName(), "fake_plugin");
    // One request for each of the host's two tables, and one reference held on each by the plugin.
    EXPECT_EQ(mHost.mRequestCount, 2);
    EXPECT_EQ(mHost.GetAPIDescriptor(0)->mRefCount, 1);
    EXPECT_EQ(mHost.GetAPIDescriptor(1)->mRefCount, 1);
    EXPECT_FALSE(IsLoaded(unused + "unused.so"));

    // Everything is resolved already, so a repeated call succeeds and does nothing that is logged.
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), "");

    // The warnings for counts still held come first, for both clients, and then each is shut down.
    // Only the plugin has a library to close; the host is builtin.
    EXPECT_EQ(DestroyServer(), "Vonex server core is shutting down\n"
                               "WARNING: ~CVonexClient 'host' has non-zero ref count for interface 'brontel' '*'\n"
                               "WARNING: ~CVonexClient 'host' has non-zero ref count for interface 'qgl' '*'\n"
                               "WARNING: ~CVonexClient 'fixture fake_plugin' has non-zero ref count for interface "
                               "'plugin' 'fake_plugin'\n"
                               "WARNING: ShutdownClient attempted on an active module 'host'\n"
                               "WARNING: ShutdownClient attempted on an active module 'fixture fake_plugin'\n"
                               "dlclose 'fixture fake_plugin'\n"
                               "TODO: free API managers\n");
    EXPECT_FALSE(IsLoaded(plugin));
    // The host object outlives the server, but its API list has been emptied.
    EXPECT_EQ(mHost.GetAPICount(), 0);
}

} // namespace
