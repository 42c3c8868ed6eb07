/*
 * Tests resolution with clients that live in the test program instead of modules, so descriptors
 * can be compared by address and the clients' counters read directly. The fixture registers
 * nothing with the server: a test picks the providers and their order with EnumerateBuiltinModule,
 * where the last one registered is asked first, and then resolves the host. The log shows who was
 * activated and asked, and the function pointer in the host's table shows who filled it. Further
 * tests cover size mismatches, refusals, list and match managers, and assertions.
 */
#include <string>

#include <gtest/gtest.h>

#include "fixture_api.h"
#include "server_test.h"
#include "test_client.h"

namespace
{

// The address of this function marks tables filled from q, as NameP marks those from p.
const char* NameQ()
{
    return "q";
}

// The sources the two providers fill tables from. The size is 0 in them, while a filled table is
// expected to hold kTableSize, so that value has to come from elsewhere.
_FixtureTable g_TableP = {0, NameP, nullptr};
_FixtureTable g_TableQ = {0, NameQ, nullptr};

// A list manager whose requirements get tables of the fixture size, or only
// the size when told so.
class TableListManager : public CVonexAPIManager
{
public:
    // With false, requirements get a size but a null table, which a provider cannot fill.
    explicit TableListManager(bool withTables = true) : mbWithTables(withTables) {}
    // Frees the tables FillAPITable made, while the base part and its descriptors still exist.
    // Deleting null is allowed, so entries without a table need no test.
    ~TableListManager() override
    {
        for (int i = 0; i < GetAPICount(); i++)
            delete static_cast<_FixtureTable*>(GetAPI(i)->mpTable);
    }
    void FillAPITable(APIDescriptor_t* pAPI) override
    {
        // The size is set in either case: it is checked before the table, and a wrong one would
        // hide the missing table behind a mismatch message.
        pAPI->mSize = kTableSize;
        if (mbWithTables)
            pAPI->mpTable = new _FixtureTable{kTableSize, nullptr, nullptr};
    }

private:
    bool mbWithTables;
};

class Resolution : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Installs the capturing sink before the APIs are added; the lines they log are dropped
        // below.
        mServer->Initialize(nullptr, CaptureLog);
        mP.AddAPI("fixture", "p", kTableSize, VNX_PROVIDE, &g_TableP);
        mQ.AddAPI("fixture", "q", kTableSize, VNX_PROVIDE, &g_TableQ);
        mHost.AddAPI("fixture", "*", kTableSize, VNX_REQUIRE, &mTable);
        TakeLog();
    }
    // Builds the line with the exact address, so it also proves which descriptor was served.
    std::string Requested(const char* minor, const char* provider, const void* pAPI)
    {
        return std::string("RequestAPI 'fixture' '") + minor + "' from '" + provider + "' for API " + Ptr(pAPI) + "\n";
    }
    // The first descriptor added in SetUp, and so the host's "*" requirement.
    APIDescriptor_t* HostAPI() { return mHost.GetAPIDescriptor(0); }

    // Alive until after TearDown has shut the server down.
    CTestClient mP{"p"};
    CTestClient mQ{"q"};
    CTestClient mHost{"host"};
    _FixtureTable mTable = {};
};

// Logged when Resolve gets a client without a slot, so not on a second call with the same one.
const char kAddingHost[] = "CVonexrServer::Resolve adding new client slot 'host'\n";

TEST_F(Resolution, NothingRequiredResolvesAtOnceAndUnloadsTheInactive)
{
    // A host without requirements takes the place of mHost here. No provider search takes place, p
    // is not even asked to activate, and as an inactive client it is removed.
    CTestClient& host = Keep<CTestClient>("host");
    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_TRUE(mServer->Resolve(&host));
    EXPECT_EQ(TakeLog(), std::string(kAddingHost) + "Unloading an unused module: 'p'\n");
    EXPECT_TRUE(host.IsActive());
    EXPECT_STREQ(mServer->GetModuleFilename(&host), "local client");
    EXPECT_EQ(mServer->GetModuleFilename(&mP), nullptr);
    EXPECT_EQ(mP.mActivationAsked, 0);
    EXPECT_EQ(DestroyServer(), "Vonex server core is shutting down\n"
                               "WARNING: ShutdownClient attempted on an active module 'host'\n"
                               "ERROR: no shared object handle for client 'host' in CVonexClientSlot::ReleaseSO\n"
                               "TODO: free API managers\n");
}

TEST_F(Resolution, RegisteredClientKeepsItsSlot)
{
    CTestClient& host = Keep<CTestClient>("host");
    // Gives the host a slot in advance. Resolve finds it and adds no second one, so the name stays
    // that of a builtin client.
    mServer->EnumerateBuiltinModule(&host);
    EXPECT_TRUE(mServer->Resolve(&host));
    EXPECT_EQ(TakeLog(), "");
    EXPECT_STREQ(mServer->GetModuleFilename(&host), "");
}

TEST_F(Resolution, RequirementIsFilledByItsProvider)
{
    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), kAddingHost + std::string("'p' activated\n") + Requested("*", "p", HostAPI()));
    EXPECT_EQ(mTable.m_nSize, kTableSize);
    EXPECT_EQ(mTable.m_pfnGetName, NameP);
    EXPECT_TRUE(HostAPI()->mbTableInitDone);
    EXPECT_EQ(mP.GetAPIDescriptor(0)->mRefCount, 1);
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "host\np\n");

    // The requirement is marked as filled and is not pushed again, so p gets no second request and
    // its count stays 1.
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(mP.mRequestCount, 1);
    EXPECT_EQ(mP.GetAPIDescriptor(0)->mRefCount, 1);
}

TEST_F(Resolution, ProviderCountsEveryTableItHandsOut)
{
    CTestClient& other = Keep<CTestClient>("other");
    _FixtureTable otherTable = {};
    // Asks for "p" by name while mHost asks for "*". Both end at the same provided descriptor, so
    // its count reaches 2.
    other.AddAPI("fixture", "p", kTableSize, VNX_REQUIRE, &otherTable);
    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_TRUE(mServer->Resolve(&other));
    EXPECT_EQ(mP.GetAPIDescriptor(0)->mRefCount, 2);
    EXPECT_EQ(otherTable.m_pfnGetName, NameP);
}

TEST_F(Resolution, UnservedRequirementStaysUntilAProviderComes)
{
    // The failed call leaves the entry on the stack. The second one cannot push it twice, but
    // tries it again and finds p.
    EXPECT_FALSE(mServer->Resolve(&mHost));
    std::string entry = "interface VNX_REQUIRE " + Ptr(HostAPI()) + " 'fixture' '*'\n";
    EXPECT_EQ(TakeLog(), kAddingHost + std::string(kFailed) + entry);
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), entry);

    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), "'p' activated\n" + Requested("*", "p", HostAPI()));
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Resolution, StackIsDumpedNewestFirst)
{
    // Two ints make up the 8 bytes given as the size. Descriptor 1 is pushed after descriptor 0
    // and so is dumped above it, and the null minor name is printed as an empty one.
    int first[2] = {}, second[2] = {};
    CTestClient& host = Keep<CTestClient>("host");
    host.AddAPI("first", nullptr, 8, VNX_REQUIRE, first);
    host.AddAPI("second", nullptr, 8, VNX_REQUIRE, second);
    TakeLog();
    EXPECT_FALSE(mServer->Resolve(&host));
    EXPECT_EQ(TakeLog(), kAddingHost + std::string(kFailed) + "interface VNX_REQUIRE " +
                             Ptr(host.GetAPIDescriptor(1)) + " 'second' ''\ninterface VNX_REQUIRE " +
                             Ptr(host.GetAPIDescriptor(0)) + " 'first' ''\n");
}

// A provider of the fixture API whose size is 8 bytes too large.
class SizeMismatch : public Resolution
{
protected:
    void SetUp() override
    {
        Resolution::SetUp();
        mWrong.AddAPI("fixture", "w", kTableSize + 8, VNX_PROVIDE, &g_TableP);
        TakeLog();
    }
    // The log of a resolution up to the refusal of the wrong provider. The tests append what
    // follows: a failure or the next provider.
    std::string Refused()
    {
        return kAddingHost + std::string("'wrong' activated\n") +
               Format("ERROR: version mismatch for API 'fixture' '*' found in 'wrong' (size %d != %d)\n", kTableSize,
                      kTableSize + 8) +
               "  the module and the server are incompatible\n";
    }
    CTestClient mWrong{"wrong"};
};

TEST_F(SizeMismatch, LeavesTheRequirementOpen)
{
    mServer->EnumerateBuiltinModule(&mWrong);
    EXPECT_FALSE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), Refused() + kFailed + "interface VNX_REQUIRE " + Ptr(HostAPI()) + " 'fixture' '*'\n");
    // The size is checked before the request, so the provider is never called and the table stays
    // as it was.
    EXPECT_EQ(mWrong.mRequestCount, 0);
    EXPECT_EQ(mTable.m_pfnGetName, nullptr);
}

TEST_F(SizeMismatch, GoesOnToTheNextProvider)
{
    mServer->EnumerateBuiltinModule(&mQ);
    // Registered last, the wrong provider is asked first, and the search then moves on to q.
    mServer->EnumerateBuiltinModule(&mWrong);
    EXPECT_TRUE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), Refused() + "'q' activated\n" + Requested("*", "q", HostAPI()));
    EXPECT_EQ(mTable.m_pfnGetName, NameQ);
}

TEST_F(Resolution, RefusedRequestIsNotTakenElsewhere)
{
    // p stands in front of q and refuses. This ends the search for the entry, so q is never tried,
    // stays inactive and is unloaded, and p's count is not raised.
    mP.mbRefuseRequests = true;
    mServer->EnumerateBuiltinModule(&mQ);
    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_FALSE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), kAddingHost + std::string("'p' activated\n") + Requested("*", "p", HostAPI()) +
                             "ERROR: RequestAPI failed\n" + kFailed + "interface VNX_REQUIRE " + Ptr(HostAPI()) +
                             " 'fixture' '*'\nUnloading an unused module: 'q'\n");
    EXPECT_EQ(mP.mRequestCount, 1);
    EXPECT_EQ(mQ.mRequestCount, 0);
    EXPECT_EQ(mP.GetAPIDescriptor(0)->mRefCount, 0);
    EXPECT_FALSE(HostAPI()->mbTableInitDone);
}

TEST_F(Resolution, InactiveProviderBeforeAnActiveOne)
{
    int missing[2] = {};
    // Becomes descriptor 1 of p, after the API it provides. Nobody provides "missing", so p can
    // never turn active.
    mP.AddAPI("missing", nullptr, 8, VNX_REQUIRE, missing);
    mServer->EnumerateBuiltinModule(&mQ);
    mServer->EnumerateBuiltinModule(&mP);
    TakeLog();
    // p comes first but is inactive, so its requirement is pushed and the search goes on to q,
    // which fills the host's table. The call still fails on "missing", and unloading p takes that
    // entry off the stack.
    EXPECT_FALSE(mServer->Resolve(&mHost));
    EXPECT_EQ(TakeLog(), kAddingHost + std::string("'q' activated\n") + Requested("*", "q", HostAPI()) + kFailed +
                             "interface VNX_REQUIRE " + Ptr(mP.GetAPIDescriptor(1)) +
                             " 'missing' ''\nUnloading an unused module: 'p'\n");
    EXPECT_EQ(mTable.m_pfnGetName, NameQ);
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Resolution, ListManagerIsExpandedAndItsRequirementsFilled)
{
    CTestClient& host = Keep<CTestClient>("host");
    // "p q" expands to two entries. The one for q is pushed last and lies on top, so q is served
    // first although p comes first in the list.
    TableListManager* list = GiveManager(host, new TableListManager, "fixture", "p q");
    mServer->EnumerateBuiltinModule(&mP);
    mServer->EnumerateBuiltinModule(&mQ);
    EXPECT_TRUE(mServer->Resolve(&host));
    ASSERT_EQ(list->GetAPICount(), 2);
    EXPECT_EQ(TakeLog(), kAddingHost + std::string("'q' activated\n") + Requested("q", "q", list->GetAPI(1)) +
                             "'p' activated\n" + Requested("p", "p", list->GetAPI(0)));
    EXPECT_EQ(static_cast<_FixtureTable*>(list->GetAPI(0)->mpTable)->m_pfnGetName, NameP);
    EXPECT_EQ(static_cast<_FixtureTable*>(list->GetAPI(1)->mpTable)->m_pfnGetName, NameQ);
    EXPECT_TRUE(list->CheckSetActive());

    // Expanding the list a second time merely logs a warning, and its filled entries are not
    // pushed again.
    EXPECT_TRUE(mServer->Resolve(&host));
    EXPECT_EQ(TakeLog(), "WARNING: CVonexAPIManager::InitializeAPIList on an already initialized APIManager\n");
}

TEST_F(Resolution, RequirementWithoutTableIsNeverHandedOver)
{
    CTestClient& host = Keep<CTestClient>("host");
    // The provider is activated before the table is looked at, so the log shows p active but never
    // asked. Entries of a list appear as VNX_REQUIRE_ANY in the dump.
    TableListManager* list = GiveManager(host, new TableListManager(false), "fixture", "p");
    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_FALSE(mServer->Resolve(&host));
    EXPECT_EQ(TakeLog(), kAddingHost + std::string("'p' activated\n") +
                             "ERROR: no function table for API 'fixture' 'p' to be filled by 'p'\n" + kFailed +
                             "interface VNX_REQUIRE_ANY " + Ptr(list->GetAPI(0)) + " 'fixture' 'p'\n");
    EXPECT_EQ(mP.mRequestCount, 0);
}

TEST_F(Resolution, BaseMatchManagerBuildsNoRequirement)
{
    CTestClient& host = Keep<CTestClient>("host");
    // The base manager matches p's API but builds no requirement for it. The stack stays empty,
    // Resolve succeeds, and p is unloaded as unused.
    GiveManager(host, new CVonexAPIManager, "fixture", "*");
    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_TRUE(mServer->Resolve(&host));
    EXPECT_EQ(TakeLog(), kAddingHost + std::string("Unloading an unused module: 'p'\n"));
}

using ResolutionDeathTest = Resolution;

TEST_F(ResolutionDeathTest, ListManagerRetypedAfterAddingIsAnAssertion)
{
    CVonexAPIManager list;
    list.SetMatchAPI("fixture", "p");
    mHost.AddManager(&list);
    // The client has already filed the manager among its lists, so the new type contradicts the
    // place where Resolve finds it.
    list.SetType(API_MATCH);
    // The text is a regular expression, hence the escaped parentheses. The call dies in a child
    // process and leaves this server unchanged; it needs a build with assert enabled.
    EXPECT_DEATH(mServer->Resolve(&mHost), "pManager->GetType\\(\\) == API_LIST");
    // The manager is a local and goes before mHost does, so the client is shut down while it still
    // exists.
    mHost.Shutdown();
}

TEST_F(ResolutionDeathTest, MatchManagerRetypedAfterAddingIsAnAssertion)
{
    CVonexAPIManager match;
    match.SetMatchAPI("fixture", "*");
    mHost.AddManager(&match);
    match.SetType(API_LIST);
    // A provider is needed, because match managers are consulted just for provided APIs. Without
    // one the assertion would not be reached.
    mServer->EnumerateBuiltinModule(&mP);
    EXPECT_DEATH(mServer->Resolve(&mHost), "mType == API_MATCH");
    mHost.Shutdown();
}

} // namespace
