/*
 * Checks the client base class on its own: declaring APIs, deciding when to activate, holding
 * managers and letting go on shutdown. No server takes part; a test plays that role by setting
 * mbTableInitDone or mRefCount on a descriptor by hand. The log is compared as exact text, and
 * TakeLog is also called midway to drop the lines of the setup. Destruction flags show who holds
 * the last reference on a manager.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log_capture.h"
#include "test_client.h"
#include "vonex.h"
#include "watched.h"

namespace
{

// A client with the base class's GetInfo, GetName and OnActivate.
class BaseClient : public CVonexClient
{
public:
    bool RequestAPI(APIDescriptor_t*) override { return false; }
};

using WatchedManager = Watched<CVonexAPIManager>;

using Client = LogTest;

TEST_F(Client, BaseDescribesItselfWithBuildDateAndVersion)
{
    BaseClient client;
    // The pattern must match the whole string. The day may start with a space, as __DATE__ writes
    // it.
    EXPECT_THAT(client.GetInfo(), testing::MatchesRegex("CVonexClient built "
                                                        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                        "[ 1-3][0-9] [0-9]{4} 1\\.4\\.0"));
    EXPECT_STREQ(client.GetName(), "");
    EXPECT_TRUE(client.OnActivate());
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.GetAPICount(), 0);
    EXPECT_EQ(client.GetManagerListCount(), 0);
    EXPECT_EQ(client.GetManagerMatchCount(), 0);
}

// One AddAPI call and its outcome. tableBefore and tableAfter are the table's first int, where its
// size is kept. When error is set the test returns early, so expectedSize and tableAfter are not
// read.
struct AddCase
{
    const char* title;
    const char* major;
    const char* minor;
    int size;
    EAPIType type;
    bool withTable;
    int tableBefore;
    const char* error; // null when the declaration is accepted
    int expectedSize;
    int tableAfter;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.title;
}

class ClientAddAPI : public Client, public testing::WithParamInterface<AddCase>
{
};

TEST_P(ClientAddAPI, DeclaresOrRefuses)
{
    const AddCase& c = GetParam();
    CTestClient client("test client");
    // Far smaller than declared sizes such as 396, so AddAPI may touch the size at the front but
    // must not clear or fill the table to its declared length.
    int table[4] = {c.tableBefore, 0, 0, 0};
    bool added = client.AddAPI(c.major, c.minor, c.size, c.type, c.withTable ? table : nullptr);
    std::string log = TakeLog();
    if (c.error)
    {
        EXPECT_FALSE(added);
        EXPECT_EQ(client.GetAPICount(), 0);
        EXPECT_EQ(log, c.error);
        // A refusal must not have written a size into the table.
        EXPECT_EQ(table[0], c.tableBefore);
        return;
    }
    ASSERT_TRUE(added);
    ASSERT_EQ(client.GetAPICount(), 1);
    APIDescriptor_t* pAPI = client.GetAPIDescriptor(0);
    // The expected line needs the descriptor's address, so it is built after the call. A null
    // minor name is logged and stored as an empty string.
    EXPECT_EQ(log, Format("AddAPI: %s %p '%s' '%s' from 'test client', size %d\n", APITypeName[c.type],
                          static_cast<void*>(pAPI), c.major, c.minor ? c.minor : "", c.expectedSize));
    EXPECT_STREQ(pAPI->major_name, c.major);
    EXPECT_STREQ(pAPI->minor_name, c.minor ? c.minor : "");
    EXPECT_EQ(pAPI->mType, c.type);
    EXPECT_EQ(pAPI->mpTable, c.withTable ? table : nullptr);
    EXPECT_EQ(pAPI->mSize, c.expectedSize);
    EXPECT_FALSE(pAPI->mbTableInitDone);
    EXPECT_EQ(pAPI->mRefCount, 0);
    EXPECT_EQ(table[0], c.tableAfter);
}

// For VNX_REQUIRE a given size wins: 396 replaces a 77 already in the table. With size 0 the
// table's own value is used, so 356 gives 356, and 0 in both places is refused. For VNX_PROVIDE
// the table is left alone, so its 5 stays beside a size of 20, and only a size of exactly 0 is
// refused: -5 passes. Unsupported types are logged as numbers.
INSTANTIATE_TEST_SUITE_P(
    Declarations, ClientAddAPI,
    testing::Values(
        AddCase{"RequireWritesItsSize", "brontel", nullptr, 396, VNX_REQUIRE, true, 0, nullptr, 396, 396},
        AddCase{"RequireOverwritesTheTable", "brontel", nullptr, 396, VNX_REQUIRE, true, 77, nullptr, 396, 396},
        AddCase{"RequireReadsItsSize", "qgl", nullptr, 0, VNX_REQUIRE, true, 356, nullptr, 356, 356},
        AddCase{"RequireWithoutAnySize", "qgl", nullptr, 0, VNX_REQUIRE, true, 0,
                "ERROR: didn't get an interface size ('qgl' '' from 'test client')\n", 0, 0},
        AddCase{"RequireWithoutTable", "plugin", "vyrview", 20, VNX_REQUIRE, false, 0,
                "ERROR: interface 'plugin' 'vyrview' from 'test client' is VNX_REQUIRE and doesn't provide a "
                "function table pointer\n",
                0, 0},
        AddCase{"ProvideWithoutTable", "plugin", "vyrview", 20, VNX_PROVIDE, false, 0, nullptr, 20, 0},
        AddCase{"ProvideLeavesItsTable", "plugin", "vyrview", 20, VNX_PROVIDE, true, 5, nullptr, 20, 5},
        AddCase{"ProvideOfNegativeSize", "plugin", "", -5, VNX_PROVIDE, false, 0, nullptr, -5, 0},
        AddCase{"ProvideWithoutSize", "plugin", "vyrview", 0, VNX_PROVIDE, false, 0,
                "ERROR: size of the interface required for a VNX_PROVIDE ('plugin' 'vyrview' from 'test client')\n",
                0, 0},
        AddCase{"RequireAny", "plugin", "vyrview", 20, VNX_REQUIRE_ANY, true, 0,
                "ERROR: AddAPI type '3' not supported\n", 0, 0},
        AddCase{"Unknown", "plugin", "vyrview", 20, VNX_UNKNOWN, true, 0, "ERROR: AddAPI type '0' not supported\n",
                0, 0}),
    [](const testing::TestParamInfo<AddCase>& info) { return std::string(info.param.title); });

TEST_F(Client, LongNamesAreStoredCutButLoggedWhole)
{
    std::string major(200, 'M');
    std::string minor(130, 'm');
    CTestClient client("test client");
    ASSERT_TRUE(client.AddAPI(major.c_str(), minor.c_str(), 8, VNX_PROVIDE, nullptr));
    APIDescriptor_t* pAPI = client.GetAPIDescriptor(0);
    // Both names, of 200 and 130 characters, are stored as their first 127, while the log shows
    // the caller's full strings. Names that differ only after that point are therefore stored
    // alike.
    EXPECT_EQ(std::string(pAPI->major_name), major.substr(0, 127));
    EXPECT_EQ(std::string(pAPI->minor_name), minor.substr(0, 127));
    EXPECT_EQ(TakeLog(), Format("AddAPI: VNX_PROVIDE %p '%s' '%s' from 'test client', size 8\n",
                                static_cast<void*>(pAPI), major.c_str(), minor.c_str()));
}

TEST_F(Client, SameAPITwiceGivesTwoDescriptors)
{
    CTestClient client("test client");
    client.AddAPI("plugin", "vyrview", 20, VNX_PROVIDE, nullptr);
    client.AddAPI("plugin", "vyrview", 20, VNX_PROVIDE, nullptr);
    // Declarations are not merged by name, so a repeated one gets a descriptor of its own.
    ASSERT_EQ(client.GetAPICount(), 2);
    EXPECT_NE(client.GetAPIDescriptor(0), client.GetAPIDescriptor(1));
}

TEST_F(Client, WithoutRequirementsActivatesOnce)
{
    CTestClient client("test client");
    client.AddAPI("plugin", "vyrview", 20, VNX_PROVIDE, nullptr);
    TakeLog();
    EXPECT_TRUE(client.CheckSetActive());
    EXPECT_TRUE(client.IsActive());
    // The second call answers from the active state: OnActivate is not asked again and no second
    // line is logged.
    EXPECT_TRUE(client.CheckSetActive());
    EXPECT_EQ(TakeLog(), "'test client' activated\n");
    EXPECT_EQ(client.mActivationAsked, 1);
}

TEST_F(Client, RefusedActivationIsAskedAgainEachTime)
{
    CTestClient client("test client");
    client.mbAllowActivation = false;
    // A refusal is not remembered. Three calls ask OnActivate three times, and none of them logs
    // anything.
    EXPECT_FALSE(client.CheckSetActive());
    EXPECT_FALSE(client.CheckSetActive());
    EXPECT_FALSE(client.CheckSetActive());
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.mActivationAsked, 3);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Client, UnfilledRequirementKeepsItInactive)
{
    CTestClient client("test client");
    int table[2] = {};
    client.AddAPI("brontel", nullptr, 8, VNX_REQUIRE, table);
    TakeLog();
    EXPECT_FALSE(client.CheckSetActive());
    // OnActivate is not even asked while a required table is unfilled, so it can count on its
    // tables being there.
    EXPECT_EQ(client.mActivationAsked, 0);
    client.GetAPIDescriptor(0)->mbTableInitDone = true;
    EXPECT_TRUE(client.CheckSetActive());
    EXPECT_EQ(TakeLog(), "'test client' activated\n");
}

TEST_F(Client, ListManagerWithUnfilledAPIsKeepsItInactive)
{
    CTestClient client("test client");
    int table[2] = {};
    client.AddAPI("brontel", nullptr, 8, VNX_REQUIRE, table);
    // Fills the client's own requirement, leaving the manager's APIs as the only thing that can
    // hold activation back.
    client.GetAPIDescriptor(0)->mbTableInitDone = true;
    CVonexAPIManager* manager = new CVonexAPIManager;
    // The two names in the list become two APIs once InitializeAPIList has run, reached below as
    // GetAPI(0) and GetAPI(1).
    manager->SetMatchAPI("qgl", "one two");
    manager->InitializeAPIList();
    client.AddManager(manager);
    // Gives back the creator's reference. The client's own keeps the manager alive, so the pointer
    // can still be used below.
    manager->DecRef();
    EXPECT_FALSE(client.CheckSetActive());
    manager->GetAPI(0)->mbTableInitDone = true;
    manager->GetAPI(1)->mbTableInitDone = true;
    EXPECT_TRUE(client.CheckSetActive());
}

TEST_F(Client, MatchManagersDoNotHoldActivationBack)
{
    CTestClient client("test client");
    CVonexAPIManager* manager = new CVonexAPIManager;
    // A "*" makes this a match manager, which has no fixed set of APIs to wait for, so the client
    // activates although nothing was matched.
    manager->SetMatchAPI("plugin", "*");
    client.AddManager(manager);
    manager->DecRef();
    EXPECT_TRUE(client.CheckSetActive());
}

TEST_F(Client, ManagersAreFiledByTheirTypeWhenAdded)
{
    CTestClient client("test client");
    CVonexAPIManager list;
    CVonexAPIManager match;
    list.SetMatchAPI("qgl", "one");
    match.SetMatchAPI("plugin", "*");
    client.AddManager(&list);
    client.AddManager(&match);
    // Changing the type after the manager was added must not move it: it is still found in the
    // list group.
    list.SetType(API_MATCH);
    ASSERT_EQ(client.GetManagerListCount(), 1);
    ASSERT_EQ(client.GetManagerMatchCount(), 1);
    EXPECT_EQ(client.GetManagerList(0), &list);
    EXPECT_EQ(client.GetManagerMatch(0), &match);
    // The managers are locals declared after the client, so they are destroyed before it. Shutting
    // down here makes the client release them while they still exist. The creator's references are
    // still held, so this release does not delete the locals.
    client.Shutdown();
}

TEST_F(Client, AddManagerTakesAReference)
{
    bool destroyed = false;
    CTestClient client("test client");
    CVonexAPIManager* manager = new WatchedManager(&destroyed);
    manager->SetMatchAPI("qgl", "one");
    client.AddManager(manager);
    // The count goes from one at creation to two in AddManager and back to one here; Shutdown then
    // gives back the last.
    manager->DecRef();
    EXPECT_FALSE(destroyed);
    client.Shutdown();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(client.GetManagerListCount(), 0);
}

TEST_F(Client, DestructionShutsDown)
{
    bool destroyed = false;
    // The inner block ends the client while the flag still exists, so its destructor alone has to
    // release the manager.
    CVonexAPIManager* manager = new WatchedManager(&destroyed);
    {
        CTestClient client("test client");
        client.AddManager(manager);
        manager->DecRef();
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(Client, ShutdownKeepsAProvidedAPIStillInUse)
{
    CTestClient client("test client");
    client.AddAPI("plugin", "vyrview", 20, VNX_PROVIDE, nullptr);
    client.AddAPI("qgl", nullptr, 20, VNX_PROVIDE, nullptr);
    APIDescriptor_t* inUse = client.GetAPIDescriptor(0);
    // Stands for two users of the provided API. The second API stays at zero, so a single warning
    // is expected.
    inUse->mRefCount = 2;
    client.CheckSetActive();
    TakeLog();
    client.Shutdown();
    EXPECT_EQ(TakeLog(),
              "WARNING: ~CVonexClient 'test client' has non-zero ref count for interface 'plugin' 'vyrview'\n");
    // The client forgets both descriptors, but the one in use is not freed, so its users' pointer
    // stays valid.
    EXPECT_EQ(client.GetAPICount(), 0);
    // Shutdown does not take back the active state.
    EXPECT_TRUE(client.IsActive());
    EXPECT_EQ(inUse->mRefCount, 2);
    client.Shutdown();
    EXPECT_EQ(TakeLog(), "");
    // No client holds this descriptor any more, so the test has to free it.
    delete inUse;
}

} // namespace
