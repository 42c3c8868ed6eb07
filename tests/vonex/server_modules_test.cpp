/*
 * Resolves requirements of a local host client against real shared objects from the fixture
 * folders. A test adds search paths, initializes the server, which loads what it finds there, lets
 * the host require an API and then calls Resolve. It checks the order of activation and requests
 * in the log, what ended up in the host's table, and which libraries are still mapped. The order
 * of the paths matters, because the last one added is scanned first and its modules end up behind
 * those loaded later.
 */
#include <string>

#include <gtest/gtest.h>

#include "fixture_api.h"
#include "server_test.h"
#include "test_client.h"

namespace
{

// Resolutions against fixture modules, requested by a local host client.
class ModuleResolution : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Drops whatever the base setup logged, so a test starts with an empty log.
        TakeLog();
    }
    void Require(const char* major)
    {
        // The minor name "*" accepts any provider of the major name. The line logged for the
        // registration is dropped, so the next log begins with Resolve.
        mHost.AddAPI(major, "*", kTableSize, VNX_REQUIRE, &mTable);
        TakeLog();
    }
    void Initialize()
    {
        ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
        // The scanning and loading lines are covered by the load tests and are dropped here.
        TakeLog();
    }

    // The host and its table are members, so they outlive TearDown; the server keeps a pointer to
    // the host and modules write into the table.
    CTestClient mHost{"host"};
    _FixtureTable mTable = {};
};

std::string Activated(const std::string& name)
{
    return "'fixture " + name + "' activated\n";
}

std::string Requested(const std::string& major, const std::string& name)
{
    return "RequestAPI '" + major + "' '*' from 'fixture " + name + "' for API <ptr>\n";
}

// chain_a provides what the host wants but needs chain_b, which needs chain_c. An inactive
// provider has its requirement pushed on top, so the stack grows to chain_c and is then served
// backwards: c, b, a.
TEST_F(ModuleResolution, ChainIsResolvedFromItsFarEnd)
{
    AddPath(FixturePath("chain"));
    Initialize();
    Require("chain_a");
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(MaskPointers(TakeLog()), "CVonexrServer::Resolve adding new client slot 'host'\n" + Activated("chain_c") +
                                           Requested("chain_c", "chain_c") + Activated("chain_b") +
                                           Requested("chain_b", "chain_b") + Activated("chain_a") +
                                           Requested("chain_a", "chain_a"));
    // An assertion, because the next line calls through the pointer.
    ASSERT_NE(mTable.m_pfnGetName, nullptr);
    EXPECT_STREQ(mTable.m_pfnGetName(), "chain_a");
    EXPECT_STREQ(mServer->GetModuleFilename(mTable.m_pClient), FixturePath("chain", "chain_a.so").c_str());
}

struct TwinCase
{
    // The path added first is scanned last, so its module stands in the front slot and is the
    // first one asked.
    const char* addedFirst;
    const char* addedLast;
};

// Shows the order in test listings instead of dumping the case's bytes.
void PrintTo(const TwinCase& c, std::ostream* os)
{
    *os << c.addedFirst << " before " << c.addedLast;
}

class TwinProviders : public ModuleResolution, public testing::WithParamInterface<TwinCase>
{
};

// Both modules provide the same API. The one in front serves the host; the other is never tried,
// stays inactive and is unloaded at the end of Resolve.
TEST_P(TwinProviders, ThePathAddedFirstServes)
{
    std::string serving = GetParam().addedFirst;
    std::string unused = GetParam().addedLast;
    AddPath(FixturePath(serving));
    AddPath(FixturePath(unused));
    Initialize();
    Require("fixture");
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(MaskPointers(TakeLog()), "CVonexrServer::Resolve adding new client slot 'host'\n" + Activated(serving) +
                                           Requested("fixture", serving) + "Unloading an unused module: 'fixture " +
                                           unused + "'\ndlclose 'fixture " + unused + "'\n");
    // One side is a std::string, so this compares the text and not the addresses.
    EXPECT_EQ(mTable.m_pfnGetName(), serving);
    EXPECT_TRUE(IsLoaded(FixturePath(serving, serving + ".so")));
    EXPECT_FALSE(IsLoaded(FixturePath(unused, unused + ".so")));
}

// Both orders are run, so that the result depends on the path order and not on the module.
INSTANTIATE_TEST_SUITE_P(Order, TwinProviders,
                         testing::Values(TwinCase{"twin_1", "twin_2"}, TwinCase{"twin_2", "twin_1"}),
                         [](const testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.addedFirst); });

// Activation comes before the size check. The module therefore turns active and stays loaded
// although it is not asked for a table and the resolution fails.
TEST_F(ModuleResolution, WrongSizeModuleIsActivatedButNotAsked)
{
    AddPath(FixturePath("wrong_size"));
    Initialize();
    Require("fixture");
    EXPECT_FALSE(mServer->Resolve(&mHost));
    EXPECT_EQ(MaskPointers(TakeLog()),
              "CVonexrServer::Resolve adding new client slot 'host'\n" + Activated("wrong_size") +
                  Format("ERROR: version mismatch for API 'fixture' '*' found in 'fixture wrong_size' (size %d != %d)\n",
                         kTableSize, kTableSize + 8) +
                  "  the module and the server are incompatible\n"
                  "ERROR: CVonexServer::Resolve, failed to resolve\n"
                  "interface VNX_REQUIRE <ptr> 'fixture' '*'\n");
    EXPECT_EQ(mTable.m_pfnGetName, nullptr);
    EXPECT_TRUE(IsLoaded(FixturePath("wrong_size", "wrong_size.so")));
}

// The module provides "service" but needs "fixture", which nobody has. Its requirement lies above
// the host's when the stack is dumped. Unloading the module removes that entry, while the host's
// stays for a later attempt.
TEST_F(ModuleResolution, ModuleLeftInactiveIsUnloadedWithItsRequirements)
{
    AddPath(FixturePath("requirer"));
    Initialize();
    Require("service");
    EXPECT_FALSE(mServer->Resolve(&mHost));
    EXPECT_EQ(MaskPointers(TakeLog()), "CVonexrServer::Resolve adding new client slot 'host'\n"
                                       "ERROR: CVonexServer::Resolve, failed to resolve\n"
                                       "interface VNX_REQUIRE <ptr> 'fixture' '*'\n"
                                       "interface VNX_REQUIRE <ptr> 'service' '*'\n"
                                       "Unloading an unused module: 'fixture requirer'\n"
                                       "dlclose 'fixture requirer'\n");
    EXPECT_FALSE(IsLoaded(FixturePath("requirer", "requirer.so")));
    mServer->DumpStack();
    // The pointer is compared exactly here, to prove that the remaining entry is the host's own
    // descriptor.
    EXPECT_EQ(TakeLog(), Format("interface VNX_REQUIRE %p 'service' '*'\n", (void*)mHost.GetAPIDescriptor(0)));
}

TEST_F(ModuleResolution, RequirerIsServedOnceItsOwnProviderIsThere)
{
    // Added first and so loaded last, the requirer stands ahead of the provider. It is found
    // inactive for "service", its need for "fixture" is pushed and served by the provider, and on
    // the next try it turns active and serves the host.
    AddPath(FixturePath("requirer"));
    AddPath(FixturePath("provider"));
    Initialize();
    Require("service");
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(MaskPointers(TakeLog()), "CVonexrServer::Resolve adding new client slot 'host'\n" +
                                           Activated("provider") + Requested("fixture", "provider") +
                                           Activated("requirer") + Requested("service", "requirer"));
    EXPECT_STREQ(mTable.m_pfnGetName(), "requirer");
    // Both provided APIs are still counted in use, so both stay allocated.
    EXPECT_EQ(MaskPointers(DestroyServer()), "Vonex server core is shutting down\n"
                                             "WARNING: ~CVonexClient 'fixture requirer' has non-zero ref count for "
                                             "interface 'service' 'requirer'\n"
                                             "WARNING: ~CVonexClient 'fixture provider' has non-zero ref count for "
                                             "interface 'fixture' 'provider'\n"
                                             "WARNING: ShutdownClient attempted on an active module 'host'\n"
                                             "ERROR: no shared object handle for client 'host' in "
                                             "CVonexClientSlot::ReleaseSO\n"
                                             "WARNING: ShutdownClient attempted on an active module 'fixture "
                                             "requirer'\n"
                                             "dlclose 'fixture requirer'\n"
                                             "WARNING: ShutdownClient attempted on an active module 'fixture "
                                             "provider'\n"
                                             "dlclose 'fixture provider'\n"
                                             "TODO: free API managers\n");
    // Counts that are still above zero do not keep the libraries mapped.
    EXPECT_FALSE(IsLoaded(FixturePath("requirer", "requirer.so")));
    EXPECT_FALSE(IsLoaded(FixturePath("provider", "provider.so")));
}

} // namespace
