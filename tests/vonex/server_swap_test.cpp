// One module swapped while the server runs: the requirement it filled is
// given back and filled again by the replacement, which its requirer then
// calls; each step is told to the observer.

#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "read_file.h"
#include "server_test.h"
#include "temp_dir.h"
#include "test_client.h"

namespace
{

std::string Api(const APIDescriptor_t* pAPI)
{
    return std::string(pAPI->major_name) + "/" + pAPI->minor_name;
}

class CSwapRecorder : public CVonexObserver
{
public:
    void OnSwapBegin(const char* file, CVonexClient* pOld, const char* replacement) override
    {
        mEvents += std::string("begin ") + file + " " + pOld->GetInfo() + " -> " + replacement + "\n";
    }
    void OnRequirementReleased(const APIDescriptor_t* pAPI, CVonexClient* pRequirer) override
    {
        mEvents += "released " + Api(pAPI) + " of " + pRequirer->GetInfo() + "\n";
    }
    void OnClientShutDown(CVonexClient* pClient, const char* file) override
    {
        mEvents += std::string("shut down ") + pClient->GetInfo() + " [" + file + "]\n";
    }
    void OnModuleLoaded(const char* file, CVonexClient* pClient) override
    {
        mEvents += std::string("loaded ") + file + " " + pClient->GetInfo() + "\n";
    }
    void OnModuleRefused(const char* file, EVonexRefusal, const char* detail) override
    {
        mEvents += std::string("refused ") + file + " [" + detail + "]\n";
    }
    void OnStepBegin(const CVonexStep& step) override
    {
        if (step.kind == VNX_STEP_REQUEST_API)
            mEvents += "request " + Api(step.pAPI) + " from " + step.pClient->GetInfo() + "\n";
    }
    void OnModuleUnused(CVonexClient* pClient) override
    {
        mEvents += std::string("unused ") + pClient->GetInfo() + "\n";
    }
    void OnSwapEnd(const char* replacement, CVonexClient* pNew, bool ok) override
    {
        mEvents += std::string("end ") + replacement + " " + (pNew ? pNew->GetInfo() : "(none)") +
                   (ok ? " ok" : " failed") + "\n";
    }

    std::string Take()
    {
        std::string events;
        events.swap(mEvents);
        return events;
    }

private:
    std::string mEvents;
};

// The host's requirement is bound to the module "first"; the module file
// "first.so" of a folder of the test's own is to be replaced.
class ServerSwap : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        mFirst = mDir.Write("first.so", ReadFile(FixturePath("twin_1", "twin_1.so")));
        mServer->SetObserver(&mRecorder);
        ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
        Load(mFirst);
        mHost.AddAPI("fixture", "*", kTableSize, VNX_REQUIRE, &mTable);
        mServer->EnumerateBuiltinModule(&mHost);
        ASSERT_TRUE(mServer->Resolve(&mHost));
        ASSERT_NE(mTable.m_pfnGetName, nullptr);
        ASSERT_STREQ(mTable.m_pfnGetName(), "twin_1");
        TakeLog();
        mRecorder.Take();
    }

    CTempDir mDir;
    std::string mFirst;
    CTestClient mHost{"host"};
    _FixtureTable mTable = {};
    CSwapRecorder mRecorder;
};

std::string Swapped(const std::string& first, const std::string& replacement, const std::string& name)
{
    return "Swapping module '" + first + "' for '" + replacement +
           "'\n  released 'fixture' '*' of 'host'\ndlclose 'fixture twin_1'\nEnumerate interfaces on '" + replacement +
           "'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' '" + name + "' from 'fixture " + name + "', size " +
           std::to_string(kTableSize) + "\n'fixture " + name + "' activated\nRequestAPI 'fixture' '*' from 'fixture " +
           name + "' for API <ptr>\nSwapped module '" + first + "' for '" + replacement + "'\n";
}

struct SwapCase
{
    const char* name;
    // Whether the replacement is written over the module's own path (a
    // rebuild) rather than beside it.
    bool inPlace;
};

void PrintTo(const SwapCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServerSwapTo : public ServerSwap, public testing::WithParamInterface<SwapCase>
{
};

TEST_P(ServerSwapTo, TheBoundRequirerCallsTheReplacement)
{
    std::string replacement = mDir.Write("second.so", ReadFile(FixturePath("twin_2", "twin_2.so")));
    if (GetParam().inPlace)
    {
        ASSERT_EQ(0, rename(replacement.c_str(), mFirst.c_str()));
        replacement = mFirst;
    }
    EXPECT_TRUE(mServer->SwapModule(mFirst.c_str(), replacement.c_str()));
    ASSERT_NE(mTable.m_pfnGetName, nullptr);
    EXPECT_STREQ(mTable.m_pfnGetName(), "twin_2");
    EXPECT_EQ(mTable.m_nSize, kTableSize);
    EXPECT_STREQ(mServer->GetModuleFilename(mTable.m_pClient), replacement.c_str());
    // The swapped-out client gave back what it had filled: no descriptor of
    // its is kept with a count.
    EXPECT_EQ(MaskPointers(TakeLog()), Swapped(mFirst, replacement, "twin_2"));
    EXPECT_EQ(mRecorder.Take(), "begin " + mFirst + " fixture twin_1 -> " + replacement +
                                    "\nreleased fixture/* of host\nshut down fixture twin_1 [" + mFirst + "]\nloaded " +
                                    replacement +
                                    " fixture twin_2\nrequest fixture/* from fixture "
                                    "twin_2\nend " +
                                    replacement + " fixture twin_2 ok\n");
    // The host's requirement is counted on the replacement alone.
    std::string shutdown = DestroyServer();
    EXPECT_NE(shutdown.find("non-zero ref count for interface 'fixture' 'twin_2'"), std::string::npos) << shutdown;
    EXPECT_EQ(shutdown.find("ERROR"), std::string::npos) << shutdown;
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerSwapTo,
                         testing::Values(SwapCase{"AnotherFile", false}, SwapCase{"ARebuildInPlace", true}),
                         [](const testing::TestParamInfo<SwapCase>& info) { return info.param.name; });

TEST_F(ServerSwap, AModuleNotLoadedIsNotSwapped)
{
    std::string missing = mDir.File("missing.so");
    EXPECT_FALSE(mServer->SwapModule(missing.c_str(), mFirst.c_str()));
    EXPECT_EQ(TakeLog(), "ERROR: no module loaded as '" + missing + "' to swap\n");
    EXPECT_EQ(mRecorder.Take(), "");
    EXPECT_STREQ(mTable.m_pfnGetName(), "twin_1");
}

// A replacement that cannot be loaded leaves the requirement open, with its
// table emptied: nothing calls into the unloaded module.
TEST_F(ServerSwap, AReplacementThatFailsLeavesTheRequirementOpenAndItsTableEmpty)
{
    std::string missing = mDir.File("missing.so");
    EXPECT_FALSE(mServer->SwapModule(mFirst.c_str(), missing.c_str()));
    EXPECT_EQ(mTable.m_pfnGetName, nullptr);
    EXPECT_EQ(mTable.m_pClient, nullptr);
    EXPECT_EQ(mTable.m_nSize, kTableSize);
    std::string log = MaskPointers(TakeLog());
    EXPECT_NE(log.find("ERROR: CVonexServer::Resolve, failed to resolve\ninterface VNX_REQUIRE <ptr> 'fixture' '*'\n"
                       "ERROR: swapping module '" +
                       mFirst + "' for '" + missing + "': the replacement was not taken\n"),
              std::string::npos)
        << log;
    ASSERT_EQ(mServer->GetPendingAPIs().size(), 1u);
    EXPECT_EQ(mServer->GetPendingAPIs()[0]->mpTable, &mTable);
    std::string events = mRecorder.Take();
    EXPECT_NE(events.find("end " + missing + " (none) failed\n"), std::string::npos) << events;
}

// A match manager's requirement for the departing module is given back too,
// its table emptied; the requirements are told slot by slot from the front,
// where the manager's client, registered last, stands.
TEST_F(ServerSwap, AMatchManagersRequirementIsGivenBackInSlotOrder)
{
    CTestClient& family = Keep<CTestClient>("family");
    CVonexMatchManager* pManager = new CVonexMatchManager("fixture", kTableSize);
    family.AddManager(pManager);
    pManager->DecRef();
    mServer->EnumerateBuiltinModule(&family);
    ASSERT_TRUE(mServer->Resolve(&family));
    ASSERT_EQ(pManager->GetRequirementCount(), 1);
    APIDescriptor_t* pFirst = pManager->GetRequirement(0);
    ASSERT_TRUE(pFirst->mbTableInitDone);
    TakeLog();
    mRecorder.Take();
    std::string second = mDir.Write("second.so", ReadFile(FixturePath("twin_2", "twin_2.so")));
    mServer->SwapModule(mFirst.c_str(), second.c_str());
    std::string log = TakeLog();
    EXPECT_EQ(log.substr(0, log.find("dlclose")), "Swapping module '" + mFirst + "' for '" + second +
                                                      "'\n  released 'fixture' 'twin_1' of 'family'\n  released "
                                                      "'fixture' '*' of 'host'\n");
    std::string events = mRecorder.Take();
    EXPECT_EQ(events.substr(0, events.find("shut down")),
              "begin " + mFirst + " fixture twin_1 -> " + second +
                  "\nreleased fixture/twin_1 of family\nreleased fixture/* of host\n");
    EXPECT_FALSE(pFirst->mbTableInitDone);
    EXPECT_EQ(static_cast<_FixtureTable*>(pFirst->mpTable)->m_pfnGetName, nullptr);
    EXPECT_EQ(static_cast<_FixtureTable*>(pFirst->mpTable)->m_nSize, kTableSize);
    ASSERT_NE(mTable.m_pfnGetName, nullptr);
    EXPECT_STREQ(mTable.m_pfnGetName(), "twin_2");
    // Both counts of the departing module's descriptor were given back.
    EXPECT_EQ(log.find("non-zero ref count"), std::string::npos) << log;
    // The manager built a requirement of its own for the replacement, whatever
    // address its descriptor came to have, and the swap met it.
    EXPECT_NE(log.find("Swapped module '" + mFirst + "' for '" + second + "'\n"), std::string::npos) << log;
    ASSERT_EQ(pManager->GetRequirementCount(), 2);
    EXPECT_EQ(pManager->GetProvider(0), nullptr);
    EXPECT_STREQ(pManager->GetRequirement(1)->minor_name, "twin_2");
    EXPECT_TRUE(pManager->GetRequirement(1)->mbTableInitDone);
}

// Two modules provide the same names, each bound to a requirer of its own:
// "first.so" (twin_1) to the host, and "second.so" (twin_2), loaded later and
// so found first by a search of the names, to another client. Swapping
// either one for "third.so" (provider) gives back only what that one filled.
struct TwinCase
{
    const char* name;
    bool swapSecond;
    // Whose requirement is given back, and who then fills each table.
    const char* released;
    const char* host;
    const char* other;
};

void PrintTo(const TwinCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServerSwapTwin : public ServerSwap, public testing::WithParamInterface<TwinCase>
{
protected:
    void SetUp() override
    {
        ServerSwap::SetUp();
        mSecond = mDir.Write("second.so", ReadFile(FixturePath("twin_2", "twin_2.so")));
        Load(mSecond);
        mOther.AddAPI("fixture", "*", kTableSize, VNX_REQUIRE, &mOtherTable);
        mServer->EnumerateBuiltinModule(&mOther);
        ASSERT_TRUE(mServer->Resolve(&mOther));
        ASSERT_STREQ(mOtherTable.m_pfnGetName(), "twin_2");
        ASSERT_STREQ(mTable.m_pfnGetName(), "twin_1");
        TakeLog();
        mRecorder.Take();
    }

    std::string mSecond;
    CTestClient mOther{"other"};
    _FixtureTable mOtherTable = {};
};

TEST_P(ServerSwapTwin, OnlyWhatTheDepartingModuleFilledIsGivenBack)
{
    const TwinCase& c = GetParam();
    const std::string& file = c.swapSecond ? mSecond : mFirst;
    const std::string departing = c.swapSecond ? "fixture twin_2" : "fixture twin_1";
    std::string third = mDir.Write("third.so", ReadFile(FixturePath("provider", "provider.so")));
    EXPECT_TRUE(mServer->SwapModule(file.c_str(), third.c_str()));
    EXPECT_EQ(mRecorder.Take(), "begin " + file + " " + departing + " -> " + third + "\nreleased fixture/* of " +
                                    c.released + "\nshut down " + departing + " [" + file + "]\nloaded " + third +
                                    " fixture provider\nrequest fixture/* from fixture provider\nend " + third +
                                    " fixture provider ok\n");
    std::string log = TakeLog();
    EXPECT_NE(log.find(std::string("\n  released 'fixture' '*' of '") + c.released + "'\n"), std::string::npos) << log;
    // The departing module's descriptor was counted once, and given back.
    EXPECT_EQ(log.find("non-zero ref count"), std::string::npos) << log;
    ASSERT_NE(mTable.m_pfnGetName, nullptr);
    ASSERT_NE(mOtherTable.m_pfnGetName, nullptr);
    EXPECT_STREQ(mTable.m_pfnGetName(), c.host);
    EXPECT_STREQ(mOtherTable.m_pfnGetName(), c.other);
    std::string shutdown = DestroyServer();
    EXPECT_EQ(shutdown.find("ERROR"), std::string::npos) << shutdown;
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerSwapTwin,
                         testing::Values(TwinCase{"TheOneFoundSecond", false, "host", "provider", "twin_2"},
                                         TwinCase{"TheOneFoundFirst", true, "other", "twin_1", "provider"}),
                         [](const testing::TestParamInfo<TwinCase>& info) { return info.param.name; });

} // namespace
