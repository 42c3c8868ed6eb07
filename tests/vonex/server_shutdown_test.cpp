/*
 * Checks what becomes of clients, reference counts and stacked API entries when the server shuts
 * down or unloads a client. Each test declares APIs on test clients, registers providers with
 * EnumerateBuiltinModule, resolves a host, and compares the whole captured log, so the order of
 * the messages is part of what is checked. TakeLog also empties the log, which is why it is called
 * just to discard setup output. Clients are mostly held by Keep, but two tests own one by raw
 * pointer to delete it between server calls.
 */
#include <string>

#include <gtest/gtest.h>

#include "fixture_api.h"
#include "server_test.h"
#include "test_client.h"
#include "test_host_client.h"

namespace
{

const char kShuttingDown[] = "Vonex server core is shutting down\n";

// A match manager that pushes every provided API it is offered as it is:
// stack entries of type VNX_PROVIDE, which only such a manager can make.
class ProvidedPushingManager : public CVonexAPIManager
{
public:
    // With push false the manager builds nothing, so the same client setup can run with or without
    // the provided entry on the stack.
    explicit ProvidedPushingManager(bool push) : mbPush(push) {}
    // Returns the offered descriptor itself instead of building a requirement from it, so the
    // stack entry points into the providing client.
    APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI) override { return mbPush ? pAPI : nullptr; }

private:
    bool mbPush;
};

// A provider whose activation marks another client's requirement as filled,
// as if a table had been handed out behind the server's back.
class MarkingProvider : public CTestClient
{
public:
    MarkingProvider() : CTestClient("p") {}
    bool OnActivate() override
    {
        // Runs while the server is resolving, so the flag is set before the marked client is
        // unloaded. No table is copied and no reference count changes here.
        if (mpMark)
            mpMark->mbTableInitDone = true;
        return CTestClient::OnActivate();
    }
    APIDescriptor_t* mpMark = nullptr;
};

class Shutdown : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        mServer->Initialize(nullptr, CaptureLog);
        // Gives the table a recognisable content: a requirer whose m_pfnGetName equals NameP got
        // its table from p.
        mTableP.m_pfnGetName = NameP;
    }
    _FixtureTable mTableP = {};
    _FixtureTable mTable = {};
};

// The host's filled requirement leaves p's API with a non-zero count, which Shutdown warns about
// before it goes through the clients. The idle client brings no message, as it was never
// activated.
TEST_F(Shutdown, KeepsProvidedAPIsInUseThenRemovesEverySlot)
{
    CTestClient& p = Keep<CTestClient>("p");
    CTestClient& idle = Keep<CTestClient>("idle");
    CTestClient& host = Keep<CTestClient>("host");
    p.AddAPI("fixture", "p", kTableSize, VNX_PROVIDE, &mTableP);
    host.AddAPI("fixture", "*", kTableSize, VNX_REQUIRE, &mTable);
    mServer->EnumerateBuiltinModule(&p);
    ASSERT_TRUE(mServer->Resolve(&host));
    // Registered after Resolve because Resolve unloads the modules it leaves unused; this way
    // Shutdown still meets an inactive client.
    mServer->EnumerateBuiltinModule(&idle);
    TakeLog();
    mServer->Shutdown();
    // The host alone gets the shared object error: it reached the server through Resolve, while p
    // was registered with EnumerateBuiltinModule.
    EXPECT_EQ(TakeLog(), std::string(kShuttingDown) +
                             "WARNING: ~CVonexClient 'p' has non-zero ref count for interface 'fixture' 'p'\n"
                             "WARNING: ShutdownClient attempted on an active module 'host'\n"
                             "ERROR: no shared object handle for client 'host' in CVonexClientSlot::ReleaseSO\n"
                             "WARNING: ShutdownClient attempted on an active module 'p'\n");
    // Shutdown empties the clients' API lists but neither deactivates p nor clears the table
    // already copied to the host.
    EXPECT_EQ(p.GetAPICount(), 0);
    EXPECT_EQ(host.GetAPICount(), 0);
    EXPECT_TRUE(p.IsActive());
    EXPECT_EQ(mTable.m_pfnGetName, NameP);
    // p still calls itself active, so the empty dump shows that the server's slots are gone.
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(mServer->GetModuleFilename(&idle), nullptr);
}

// r could serve the host, but its own "missing" requirement has no provider, so Resolve fails and
// unloads r. Its manager has pushed r's provided API by then, and dropping that entry with a count
// of 0 brings the warning.
TEST_F(Shutdown, ClientLeavingWithItsProvidedAPIOnTheStackIsWarnedAbout)
{
    CTestClient& host = Keep<CTestClient>("host");
    CTestClient& r = Keep<CTestClient>("r");
    int service[2] = {}, missing[2] = {};
    host.AddAPI("service", "*", 8, VNX_REQUIRE, service);
    r.AddAPI("service", "r", 8, VNX_PROVIDE, nullptr);
    r.AddAPI("missing", nullptr, 8, VNX_REQUIRE, missing);
    GiveManager(r, new ProvidedPushingManager(true), "service", "*");
    mServer->EnumerateBuiltinModule(&r);
    TakeLog();
    EXPECT_FALSE(mServer->Resolve(&host));
    // The stack is printed from the top: the host's entry, pushed first, comes last.
    EXPECT_EQ(TakeLog(), "CVonexrServer::Resolve adding new client slot 'host'\n" + std::string(kFailed) +
                             "interface VNX_PROVIDE " + Ptr(r.GetAPIDescriptor(0)) + " 'service' 'r'\n" +
                             "interface VNX_REQUIRE " + Ptr(r.GetAPIDescriptor(1)) + " 'missing' ''\n" +
                             "interface VNX_REQUIRE " + Ptr(host.GetAPIDescriptor(0)) + " 'service' '*'\n" +
                             "Unloading an unused module: 'r'\n"
                             "WARNING: found a VNX_PROVIDE API 'service' 'r' with refcount 0 in "
                             "CVonexServer::ShutdownClient for 'r'\n");
    // Both of r's entries are gone, while the host's stays for a later Resolve.
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), "interface VNX_REQUIRE " + Ptr(host.GetAPIDescriptor(0)) + " 'service' '*'\n");
}

struct FilledCase
{
    // Also becomes the test's name suffix, so it must hold no spaces or punctuation.
    const char* title;
    // Whether c's manager pushes p's provided API, which decides if the server can find it when c
    // is unloaded.
    bool providerOnStack;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const FilledCase& c, std::ostream* os)
{
    *os << c.title;
}

class ShutdownFilledRequirement : public Shutdown, public testing::WithParamInterface<FilledCase>
{
};

// Unloading a client with a requirement marked as filled has to lower the provider's count, and
// the server looks for that provider on the stack. The count starts at 1: with the provider
// stacked it drops to 0, otherwise an error is logged and it stays 1.
TEST_P(ShutdownFilledRequirement, GivesBackItsProvidersCountWhenFoundOnTheStack)
{
    MarkingProvider& p = Keep<MarkingProvider>();
    CTestClient& c = Keep<CTestClient>("c");
    CTestClient& host = Keep<CTestClient>("host");
    int service[2] = {};
    // Two tables in a row give room for the kTableSize + 8 bytes that c declares.
    _FixtureTable wide[2] = {};
    p.AddAPI("fixture", "p", kTableSize, VNX_PROVIDE, &mTableP);
    // The refusal makes the request for the pushed entry fail, so that entry is still on the stack
    // when c is unloaded.
    p.mbRefuseRequests = true;
    c.AddAPI("service", "c", 8, VNX_PROVIDE, nullptr);
    // The size differs from p's on purpose: the mismatch keeps the server from filling this
    // requirement itself, so the flag can come only from MarkingProvider.
    c.AddAPI("fixture", "*", kTableSize + 8, VNX_REQUIRE, wide);
    // Keeps c inactive, so the failed Resolve unloads it as unused.
    c.mbAllowActivation = false;
    GiveManager(c, new ProvidedPushingManager(GetParam().providerOnStack), "fixture", "*");
    host.AddAPI("service", "*", 8, VNX_REQUIRE, service);
    // Index 1 is c's "fixture" requirement, the second API added above.
    p.mpMark = c.GetAPIDescriptor(1);
    // Stands for the reference that a real hand-out would have counted, to match the flag that p
    // sets.
    p.GetAPIDescriptor(0)->mRefCount = 1;
    mServer->EnumerateBuiltinModule(&p);
    mServer->EnumerateBuiltinModule(&c);
    TakeLog();
    EXPECT_FALSE(mServer->Resolve(&host));
    APIDescriptor_t* provided = p.GetAPIDescriptor(0);
    APIDescriptor_t* filled = c.GetAPIDescriptor(1);
    std::string hostEntry = "interface VNX_REQUIRE " + Ptr(host.GetAPIDescriptor(0)) + " 'service' '*'\n";
    // The message gives the required size first, then the provided one.
    std::string mismatch = Format("ERROR: version mismatch for API 'fixture' '*' found in 'p' (size %d != %d)\n"
                                  "  the module and the server are incompatible\n",
                                  kTableSize + 8, kTableSize);
    std::string filledEntry = "interface VNX_REQUIRE " + Ptr(filled) + " 'fixture' '*'\n";
    std::string begin = "CVonexrServer::Resolve adding new client slot 'host'\n'p' activated\n";
    if (GetParam().providerOnStack)
    {
        EXPECT_EQ(TakeLog(), begin + "RequestAPI 'fixture' 'p' from 'p' for API " + Ptr(provided) +
                                 "\nERROR: RequestAPI failed\n" + mismatch + kFailed + "interface VNX_PROVIDE " +
                                 Ptr(provided) + " 'fixture' 'p'\n" + filledEntry + hostEntry +
                                 "Unloading an unused module: 'c'\n");
        // The count went from 1 to 0 when c's marked requirement was dropped.
        EXPECT_EQ(provided->mRefCount, 0);
    }
    else
    {
        EXPECT_EQ(TakeLog(), begin + mismatch + kFailed + filledEntry + hostEntry +
                                 "Unloading an unused module: 'c'\n"
                                 "ERROR: couldn't find the VNX_PROVIDE for an initialized VNX_REQUIRE API 'fixture' "
                                 "'*' 'c'\n");
        // With no provider found there is nothing to lower, so the count set by hand remains.
        EXPECT_EQ(provided->mRefCount, 1);
    }
    // In both cases c's entries, and p's if it was pushed, have left the stack.
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), hostEntry);
}

INSTANTIATE_TEST_SUITE_P(Stack, ShutdownFilledRequirement,
                         testing::Values(FilledCase{"ProviderOnTheStack", true},
                                         FilledCase{"ProviderNotOnTheStack", false}),
                         [](const testing::TestParamInfo<FilledCase>& info) { return std::string(info.param.title); });

// The tests below free a stack entry's owner after the server let go of it;
// under AddressSanitizer any later use of the entry is a failure.

TEST_F(Shutdown, EntriesOfAnUnloadedClientAndItsManagersAreDropped)
{
    CTestClient& host = Keep<CTestClient>("host");
    // Held by a raw pointer because the test deletes it while the server lives on; the server only
    // borrows builtin clients.
    CTestClient* x = new CTestClient("x");
    int service[2] = {}, missing[2] = {};
    host.AddAPI("service", "*", 8, VNX_REQUIRE, service);
    x->AddAPI("service", "x", 8, VNX_PROVIDE, nullptr);
    x->AddAPI("missing", nullptr, 8, VNX_REQUIRE, missing);
    // The minor pattern "m1 m2" yields two VNX_REQUIRE_ANY entries, owned by the manager's list
    // and not by x's own API list. The log shows m2 above m1.
    CVonexAPIManager* list = GiveManager(*x, new CVonexAPIManager, "fixture", "m1 m2");
    mServer->EnumerateBuiltinModule(x);
    TakeLog();
    EXPECT_FALSE(mServer->Resolve(&host));
    std::string hostEntry = "interface VNX_REQUIRE " + Ptr(host.GetAPIDescriptor(0)) + " 'service' '*'\n";
    EXPECT_EQ(TakeLog(), "CVonexrServer::Resolve adding new client slot 'host'\n"
                         "WARNING: CVonexAPIManager::InitializeAPIList on an already initialized APIManager\n" +
                             std::string(kFailed) + "interface VNX_REQUIRE_ANY " + Ptr(list->GetAPI(1)) + " 'fixture' 'm2'\n" +
                             "interface VNX_REQUIRE_ANY " + Ptr(list->GetAPI(0)) + " 'fixture' 'm1'\n" +
                             "interface VNX_REQUIRE " + Ptr(x->GetAPIDescriptor(1)) + " 'missing' ''\n" + hostEntry +
                             "Unloading an unused module: 'x'\n");
    // Frees x's descriptors and, as x holds the only reference, the manager with its list. The
    // dump and the second Resolve would then read freed memory if an entry had stayed.
    delete x;
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), hostEntry);
    // The host already has its slot and its stacked requirement, so neither is added again and the
    // entry is listed once.
    EXPECT_FALSE(mServer->Resolve(&host));
    EXPECT_EQ(TakeLog(), kFailed + hostEntry);
    mServer->Shutdown();
    // Logs nothing, so the expected text below ends with Shutdown's own messages.
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), kShuttingDown + std::string("WARNING: ShutdownClient attempted on an active module 'host'\n"
                                                     "ERROR: no shared object handle for client 'host' in "
                                                     "CVonexClientSlot::ReleaseSO\n"));
}

// Here the surviving entry belongs to the host's match manager. It outlasts the failed Resolve but
// has to leave the stack in Shutdown, since deleting the host frees it.
TEST_F(Shutdown, EntriesOfAClientShutDownAreDropped)
{
    CTestHostClient* host = new CTestHostClient("host", "plugin", kTableSize);
    CTestClient& p = Keep<CTestClient>("p");
    int missing[2] = {};
    p.AddAPI("plugin", "p", kTableSize, VNX_PROVIDE, nullptr);
    p.AddAPI("missing", nullptr, 8, VNX_REQUIRE, missing);
    mServer->EnumerateBuiltinModule(&p);
    TakeLog();
    EXPECT_FALSE(mServer->Resolve(host));
    // The manager built this requirement from p's "plugin" API even though Resolve failed; an
    // assertion, because GetRequirement(0) is read next.
    ASSERT_EQ(host->GetFamily()->GetRequirementCount(), 1);
    std::string hostEntry =
        "interface VNX_REQUIRE_ANY " + Ptr(host->GetFamily()->GetRequirement(0)) + " 'plugin' 'p'\n";
    EXPECT_EQ(TakeLog(), "CVonexrServer::Resolve adding new client slot 'host'\n" + std::string(kFailed) +
                             "interface VNX_REQUIRE " + Ptr(p.GetAPIDescriptor(1)) + " 'missing' ''\n" + hostEntry +
                             "Unloading an unused module: 'p'\n");
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), hostEntry);
    mServer->Shutdown();
    // Only after Shutdown, which still uses the host; the manager and its requirement go with it.
    delete host;
    TakeLog();
    mServer->DumpStack();
    EXPECT_EQ(TakeLog(), "");
    // The server can be used again after Shutdown: a client without requirements gets a new slot
    // and resolves, with no old entry in its way.
    CTestClient& later = Keep<CTestClient>("later");
    EXPECT_TRUE(mServer->Resolve(&later));
    mServer->Shutdown();
    EXPECT_EQ(TakeLog(), "CVonexrServer::Resolve adding new client slot 'later'\n" + std::string(kShuttingDown) +
                             "WARNING: ShutdownClient attempted on an active module 'later'\n"
                             "ERROR: no shared object handle for client 'later' in CVonexClientSlot::ReleaseSO\n");
}

} // namespace
