/*
 * Checks how a match manager turns each provider of one major name into a requirement of its own,
 * first by calling the manager directly, then through a server's Resolve. The direct tests hand it
 * descriptors made by hand and set mbTableInitDone themselves, the flag that decides whether a
 * requirement is still offered. The server tests register clients as builtin modules before
 * resolving the host, then read the result back from the host's manager.
 */
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server_test.h"
#include "test_client.h"
#include "test_host_client.h"

namespace
{

// The reference count of 3 is a marker: a requirement built from this descriptor must start at 0,
// and the provider's own count must still be 3 afterwards.
APIDescriptor_t Provided(const char* major, const char* minor, int size)
{
    APIDescriptor_t api = {};
    strcpy(api.major_name, major);
    strcpy(api.minor_name, minor);
    api.mType = VNX_PROVIDE;
    api.mSize = size;
    api.mRefCount = 3;
    return api;
}

class MatchManager : public LogTest
{
protected:
    // The manager is given up through its reference count, not by delete, and before the base
    // class removes the capturing sink.
    void TearDown() override
    {
        mpManager->DecRef();
        LogTest::TearDown();
    }
    CVonexMatchManager* mpManager = new CVonexMatchManager("plugin", 20);
};

// The minor name plays no part in the match, even when empty, while the major name is compared
// with case.
TEST_F(MatchManager, RequiresEveryProviderOfItsMajorName)
{
    EXPECT_EQ(mpManager->GetType(), API_MATCH);
    EXPECT_TRUE(mpManager->MatchAPI("plugin", "a"));
    EXPECT_TRUE(mpManager->MatchAPI("plugin", ""));
    EXPECT_FALSE(mpManager->MatchAPI("Plugin", "a"));
}

TEST_F(MatchManager, BuildsOneRequirementPerProviderAndOffersItOnlyWhileOpen)
{
    APIDescriptor_t a = Provided("plugin", "a", 20);
    APIDescriptor_t b = Provided("plugin", "b", 20);
    APIDescriptor_t* pA = mpManager->BuildRequireAPI(&a);
    ASSERT_NE(pA, nullptr);
    EXPECT_STREQ(pA->major_name, "plugin");
    EXPECT_STREQ(pA->minor_name, "a");
    EXPECT_EQ(pA->mType, VNX_REQUIRE_ANY);
    EXPECT_FALSE(pA->mbTableInitDone);
    EXPECT_EQ(pA->mRefCount, 0);
    // Until its table is marked filled, a requirement is handed out again for the same provider
    // instead of a second one being built.
    EXPECT_EQ(mpManager->BuildRequireAPI(&a), pA);

    APIDescriptor_t* pB = mpManager->BuildRequireAPI(&b);
    ASSERT_NE(pB, nullptr);
    EXPECT_NE(pB, pA);
    EXPECT_NE(pB->mpTable, pA->mpTable);

    // Stands in for a successful resolution: from here on a yields null, while b, still open,
    // keeps its descriptor.
    pA->mbTableInitDone = true;
    EXPECT_EQ(mpManager->BuildRequireAPI(&a), nullptr);
    EXPECT_EQ(mpManager->BuildRequireAPI(&b), pB);
    // Five builds, three for a and two for b, leave two requirements, in the order they were first
    // built.
    ASSERT_EQ(mpManager->GetRequirementCount(), 2);
    EXPECT_EQ(mpManager->GetRequirement(0), pA);
    EXPECT_EQ(mpManager->GetRequirement(1), pB);
    EXPECT_EQ(a.mRefCount, 3);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(MatchManager, RefusesADescriptorThatIsNotProvided)
{
    APIDescriptor_t required = Provided("plugin", "a", 20);
    required.mType = VNX_REQUIRE;
    EXPECT_EQ(mpManager->BuildRequireAPI(&required), nullptr);
    EXPECT_EQ(mpManager->GetRequirementCount(), 0);
    EXPECT_EQ(TakeLog(), "ERROR: unexpected pAPI->mType != VNX_PROVIDE in CVonexAPIManager::PrepareRequireAPI\n");
}

// The table is zeroed but for its size field, and always has room for that
// field, whatever size the manager was made with.
class MatchManagerTable : public LogTest, public testing::WithParamInterface<int>
{
};

TEST_P(MatchManagerTable, IsZeroedWithItsSizeFirst)
{
    int size = GetParam();
    CVonexMatchManager* pManager = new CVonexMatchManager("plugin", size);
    APIDescriptor_t provided = Provided("plugin", "a", size);
    APIDescriptor_t* pRequire = pManager->BuildRequireAPI(&provided);
    ASSERT_NE(pRequire, nullptr);
    EXPECT_EQ(pRequire->mSize, size);
    const char* pTable = static_cast<const char*>(pRequire->mpTable);
    int first;
    memcpy(&first, pTable, sizeof first);
    EXPECT_EQ(first, size);
    // With size 20 this checks bytes 4 to 19; for sizes up to that of an int the loop does not
    // run, and the size field read above is the whole check.
    for (int i = (int)sizeof(int); i < size; i++)
        EXPECT_EQ(pTable[i], 0) << "byte " << i;
    pManager->DecRef();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatchManagerTable, testing::Values(0, 1, (int)sizeof(int), 20, 4096));

// Through a server: every provider is served once, and neither a repeated
// nor a failing resolution builds a second requirement for it.
class MatchManagerResolution : public ServerTest
{
protected:
    CTestClient& Provider(const char* name, int* pTable)
    {
        // The table's first int holds its size in bytes: five ints of 4 bytes make 20.
        CTestClient& client = Keep<CTestClient>(name);
        pTable[0] = 20;
        client.AddAPI("plugin", name, 20, VNX_PROVIDE, pTable);
        mServer->EnumerateBuiltinModule(&client);
        return client;
    }
    // Names come in the order the requirements were built, leaving out those whose table is still
    // unfilled.
    std::vector<std::string> Filled()
    {
        std::vector<std::string> names;
        CVonexMatchManager* pFamily = mHost.GetFamily();
        for (int i = 0; i < pFamily->GetRequirementCount(); i++)
            if (pFamily->GetRequirement(i)->mbTableInitDone)
                names.push_back(pFamily->GetRequirement(i)->minor_name);
        return names;
    }

    CTestHostClient& mHost = Keep<CTestHostClient>("host", "plugin", 20);
};

TEST_F(MatchManagerResolution, ServesEveryProviderOnce)
{
    int tableA[5] = {0, 11, 12, 13, 14};
    int tableB[5] = {0, 21, 22, 23, 24};
    CTestClient& a = Provider("a", tableA);
    CTestClient& b = Provider("b", tableB);
    ASSERT_TRUE(mServer->Resolve(&mHost));
    ASSERT_TRUE(mServer->Resolve(&mHost));
    // The provider registered last is served first, so b is requirement 0 and a is requirement 1.
    // The second Resolve asks neither again, hence one request each.
    EXPECT_EQ(Filled(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a.mRequestCount, 1);
    EXPECT_EQ(b.mRequestCount, 1);
    // Slot 0 of tableA starts as 0 but Provider writes 20 there, so the filled copy reads 20, 11,
    // 12, 13, 14.
    const int* pFilled = static_cast<const int*>(mHost.GetFamily()->GetRequirement(1)->mpTable);
    EXPECT_EQ(std::vector<int>(pFilled, pFilled + 5), (std::vector<int>{20, 11, 12, 13, 14}));
}

// A refused request leaves the requirement open, so the second Resolve asks the provider again
// with the same one: two requests, one requirement, none filled.
TEST_F(MatchManagerResolution, FailingResolutionKeepsOneRequirementPerProvider)
{
    int table[5] = {};
    CTestClient& p = Provider("p", table);
    p.mbRefuseRequests = true;
    EXPECT_FALSE(mServer->Resolve(&mHost));
    EXPECT_FALSE(mServer->Resolve(&mHost));
    EXPECT_EQ(mHost.GetFamily()->GetRequirementCount(), 1);
    EXPECT_EQ(p.mRequestCount, 2);
    EXPECT_EQ(Filled(), std::vector<std::string>{});
}

} // namespace
