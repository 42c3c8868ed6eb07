/*
 * Exercises how the server finds, opens and refuses modules, by comparing the captured log word
 * for word. Taking the log also empties it, so a comparison covers what was logged since the one
 * before. Expected text is built from fixture paths, with addresses masked because they differ
 * from run to run. Refused modules are also checked to be unmapped and to have no slot, and the
 * remaining tests cover slot order, file names and destruction.
 */
#include <string.h>

#include <regex>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "fixture_api.h"
#include "server_test.h"
#include "test_client.h"
#include "vonex.h"

namespace
{

// One provider module's lines from the scan on.
std::string Loaded(const std::string& path, const std::string& name)
{
    return "Found '" + path + "'\nEnumerate interfaces on '" + path + "'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' '" + name +
           "' from 'fixture " + name + "', size " + std::to_string(sizeof(_FixtureTable)) + "\n";
}

using ServerLoad = ServerTest;

// Initialize accepts null for either argument, and a null sink replaces the one set before.
TEST_F(ServerLoad, InitializeWithNothingOnlySetsTheSink)
{
    EXPECT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    EXPECT_EQ(mServer->Get_Vnx_Printf(), CaptureLog);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(mServer->Initialize(nullptr, nullptr));
    EXPECT_EQ(mServer->Get_Vnx_Printf(), nullptr);
    // The call above removed the sink, so it is put back for whatever is logged after the test
    // body.
    Set_Vnx_Printf(CaptureLog);
}

TEST_F(ServerLoad, ModulesReceiveTheServersSinkThroughTheVirtualCall)
{
    // Going down to the base and back by dynamic_cast reads the sink the way code holding just an
    // IRefCounted would.
    IRefCounted* counted = mServer.get();
    mServer->Initialize(nullptr, CaptureLog);
    EXPECT_EQ(dynamic_cast<CVonexServer*>(counted)->Get_Vnx_Printf(), CaptureLog);
}

TEST_F(ServerLoad, PathsAddedLastAreScannedFirst)
{
    AddPath(FixturePath("twin_1"));
    AddPath(FixturePath("twin_2"));
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    std::string twin1 = FixturePath("twin_1", "twin_1.so");
    std::string twin2 = FixturePath("twin_2", "twin_2.so");
    EXPECT_EQ(MaskPointers(TakeLog()), "Vonex Scanning modules path: " + FixturePath("twin_2") + "\n" +
                                           Loaded(twin2, "twin_2") + "Vonex Scanning modules path: " +
                                           FixturePath("twin_1") + "\n" + Loaded(twin1, "twin_1"));
    // The dump runs from the front slot. twin_1 is scanned last and put in front of twin_2, so it
    // is listed first.
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "fixture twin_1 (not active)\nfixture twin_2 (not active)\n");
}

TEST_F(ServerLoad, SearchPathIsCopied)
{
    char path[256];
    strcpy(path, "/nonexistent/first/");
    mServer->AddSearchPath(path);
    // If the server had kept the pointer, the scan would log this second path.
    strcpy(path, "/nonexistent/later/");
    mServer->Initialize(nullptr, CaptureLog);
    EXPECT_EQ(TakeLog(), "Vonex Scanning modules path: /nonexistent/first/\n");
}

TEST_F(ServerLoad, OnlyDotSoNamesInAnyCaseAreLoaded)
{
    std::string folder = FixturePath("discovery");
    AddPath(folder);
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    std::string expected = "Vonex Scanning modules path: " + folder + "\n";
    // The order of directory entries is not fixed, so the folder is read here to put the expected
    // lines in the order of the scan.
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    ASSERT_NE(dir, nullptr);
    int loaded = 0;
    while (const gchar* name = g_dir_read_name(dir))
    {
        std::string entry = name;
        // A bare ".so" counts too: the ending is all that matters, not a name before it.
        if (entry == "a.SO" || entry == "b.So" || entry == ".so")
        {
            expected += Loaded(folder + entry, "discovery");
            loaded++;
        }
    }
    g_dir_close(dir);
    // Without this count, a folder missing its fixtures would leave just the scanning line to
    // compare.
    EXPECT_EQ(loaded, 3);
    EXPECT_EQ(MaskPointers(TakeLog()), expected);
    // "a.so.1" does not end in .so, and "so" lacks the dot.
    EXPECT_FALSE(IsLoaded(folder + "a.so.1"));
    EXPECT_FALSE(IsLoaded(folder + "so"));
}

TEST_F(ServerLoad, PathAndNameAreJoinedAsTheyAre)
{
    std::string folder = FixturePath("provider");
    // Removes the trailing slash. The folder can still be scanned, but "…/provider" and
    // "provider.so" join to "…/providerprovider.so", which does not exist, so dlopen fails.
    folder.pop_back();
    AddPath(folder);
    mServer->Initialize(nullptr, CaptureLog);
    std::string joined = folder + "provider.so";
    EXPECT_EQ(TakeLog(), "Vonex Scanning modules path: " + folder + "\nFound '" + joined + "'\ndlopen '" + joined +
                             "' failed\n  dlerror: '" + joined +
                             ": cannot open shared object file: No such file or directory'\n");
}

TEST_F(ServerLoad, PathThatIsNoDirectoryIsSkipped)
{
    AddPath(FixturePath("provider"));
    // Added last and so scanned first: its failure leaves no more than the scanning line and does
    // not keep the next folder from loading.
    AddPath("/nonexistent/");
    mServer->Initialize(nullptr, CaptureLog);
    std::string provider = FixturePath("provider", "provider.so");
    EXPECT_EQ(MaskPointers(TakeLog()), "Vonex Scanning modules path: /nonexistent/\nVonex Scanning modules path: " +
                                           FixturePath("provider") + "\n" + Loaded(provider, "provider"));
}

struct RefusedModuleCase
{
    // Names the fixture folder, the .so inside it and the test case.
    const char* module;
    // The server's lines, with "%1" for the module's path.
    const char* log;
    // What the module itself prints while refusing, which does not pass through the server's sink.
    const char* standardOutput;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const RefusedModuleCase& c, std::ostream* os)
{
    *os << c.module;
}

class ServerLoadRefused : public ServerLoad, public testing::WithParamInterface<RefusedModuleCase>
{
};

// The library must be closed again after a refusal, and the empty dump shows that no slot was left
// behind.
TEST_P(ServerLoadRefused, IsClosedAgainAndGetsNoSlot)
{
    const RefusedModuleCase& c = GetParam();
    mServer->Initialize(nullptr, CaptureLog);
    std::string path = FixturePath(c.module, std::string(c.module) + ".so");
    // Capturing has to start before Load, since the module prints during its entry call.
    testing::internal::CaptureStdout();
    Load(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.standardOutput);
    // All occurrences are replaced; the lines for no_entry, for one, name the path twice.
    EXPECT_EQ(TakeLog(), std::regex_replace(c.log, std::regex("%1"), path));
    EXPECT_FALSE(IsLoaded(path));
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "");
}

// The three ways to be refused: no entry point, an entry that returns null silently, and one that
// returns null after reporting a version mismatch. The server logs the same lines for the last
// two.
INSTANTIATE_TEST_SUITE_P(
    Modules, ServerLoadRefused,
    testing::Values(RefusedModuleCase{"no_entry",
                                      "dlsym 'Vonex_EnumerateInterfaces' failed on shared object '%1'\n"
                                      "  dlerror: '%1: undefined symbol: Vonex_EnumerateInterfaces'\n",
                                      ""},
                    RefusedModuleCase{"null_entry",
                                      "Enumerate interfaces on '%1'\n"
                                      "Enumerate interfaces on '%1' returned NULL, unloading.\n",
                                      ""},
                    RefusedModuleCase{"refuse_version",
                                      "Enumerate interfaces on '%1'\n"
                                      "Enumerate interfaces on '%1' returned NULL, unloading.\n",
                                      "ERROR: vonex API version mismatch: should be '4', got '3'\n"}),
    [](const testing::TestParamInfo<RefusedModuleCase>& info) { return std::string(info.param.module); });

TEST_F(ServerLoad, MissingFileFailsToOpen)
{
    mServer->Initialize(nullptr, CaptureLog);
    // The text after "dlerror:" is the loader's own, so it depends on the C library and an English
    // locale.
    Load("/nonexistent/module.so");
    EXPECT_EQ(TakeLog(), "dlopen '/nonexistent/module.so' failed\n  dlerror: '/nonexistent/module.so: cannot open "
                         "shared object file: No such file or directory'\n");
}

TEST_F(ServerLoad, BuiltinClientsAreEnumeratedAndStandFrontFirst)
{
    CTestClient& m1 = Keep<CTestClient>("m1");
    CTestClient& m2 = Keep<CTestClient>("m2");
    CTestClient& m3 = Keep<CTestClient>("m3");
    mServer->Initialize(nullptr, CaptureLog);
    mServer->EnumerateBuiltinModule(&m1);
    mServer->EnumerateBuiltinModule(&m2);
    mServer->EnumerateBuiltinModule(&m3);
    // The client sees the very server it was registered with, and registering logs nothing.
    EXPECT_EQ(m1.mpEnumeratedBy, mServer.get());
    EXPECT_EQ(TakeLog(), "");
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "m3 (not active)\nm2 (not active)\nm1 (not active)\n");
}

TEST_F(ServerLoad, ModuleFilenameOfEachKindOfClient)
{
    CTestClient& local = Keep<CTestClient>("local");
    CTestClient& unknown = Keep<CTestClient>("unknown");
    // The provider fills this in, including m_pClient, which is how the test gets hold of the
    // module's client.
    _FixtureTable table = {};
    local.AddAPI("fixture", "*", sizeof(table), VNX_REQUIRE, &table);
    AddPath(FixturePath("provider"));
    mServer->Initialize(nullptr, CaptureLog);
    ASSERT_TRUE(mServer->Resolve(&local));
    // Stops here if the table was not filled, as the next check would then look up a null client.
    ASSERT_NE(table.m_pClient, nullptr);
    EXPECT_STREQ(mServer->GetModuleFilename(table.m_pClient), FixturePath("provider", "provider.so").c_str());
    EXPECT_STREQ(mServer->GetModuleFilename(&local), "local client");
    EXPECT_EQ(mServer->GetModuleFilename(&unknown), nullptr);
}

TEST_F(ServerLoad, ModuleFilenameOfABuiltinClientIsEmpty)
{
    CTestClient& builtin = Keep<CTestClient>("builtin");
    mServer->EnumerateBuiltinModule(&builtin);
    // An empty name, not null, which is kept for clients the server does not know.
    EXPECT_STREQ(mServer->GetModuleFilename(&builtin), "");
}

// Works without the fixture, because the destructor has to run inside the test for its output to
// be checked.
TEST(ServerLifetime, DestructionLogsTheManagerReminder)
{
    Set_Vnx_Printf(CaptureLog);
    {
        CVonexServer server;
        // The cast is needed because AddSearchPath takes a non-const pointer. The path never gets
        // scanned, since Initialize is not called.
        server.AddSearchPath(const_cast<char*>("/nonexistent/"));
        TakeLog();
    }
    EXPECT_EQ(TakeLog(), "TODO: free API managers\n");
    // The sink is global, so it is reset to keep it from reaching later tests.
    Set_Vnx_Printf(nullptr);
}

} // namespace
