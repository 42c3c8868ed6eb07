/*
 * Exercises CVonexAPIManager directly, without a server or clients. SetMatchAPI stores the
 * patterns and decides the type, InitializeAPIList turns them into descriptors and passes each to
 * FillAPITable, and CheckSetActive and MatchAPI answer from the result, so the tests make their
 * calls in that order. Refusals and warnings are read from the captured log, which LogTest
 * installs before each test. Managers on the stack are destroyed before the sink is removed.
 */
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "vonex.h"

namespace
{

// Counts what InitializeAPIList hands to FillAPITable, and gives each
// descriptor a size so that the call can be seen afterwards.
class FillingManager : public CVonexAPIManager
{
public:
    void FillAPITable(APIDescriptor_t* pAPI) override
    {
        // The count is taken before the new descriptor is in the list: three names give 0, 1 and
        // 2.
        mCountsAtFill.push_back(GetAPICount());
        // The entry has just been pushed, so the first descriptor gets size 101, the second 102.
        pAPI->mSize = 100 + (int)mCountsAtFill.size();
    }
    std::vector<int> mCountsAtFill;
};

class Manager : public LogTest
{
protected:
    std::vector<std::string> MinorNames(CVonexAPIManager& manager)
    {
        std::vector<std::string> names;
        for (int i = 0; i < manager.GetAPICount(); i++)
            names.push_back(manager.GetAPI(i)->minor_name);
        return names;
    }
};

TEST_F(Manager, StartsAsAnEmptyMatchManager)
{
    CVonexAPIManager manager;
    EXPECT_EQ(manager.GetType(), API_MATCH);
    EXPECT_EQ(manager.GetAPICount(), 0);
    EXPECT_EQ(manager.BuildRequireAPI(nullptr), nullptr);
}

// second is null when SetMatchAPI is to be called only once.
struct PatternCase
{
    const char* first;
    const char* second;
    EAPIManagerType expected;
};

// Shows the patterns and the type in test listings instead of dumping the
// case's bytes.
void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.first);
    if (c.second)
        *os << " then " << testing::PrintToString(c.second);
    *os << (c.expected == API_MATCH ? " is API_MATCH" : " is API_LIST");
}

class ManagerPattern : public Manager, public testing::WithParamInterface<PatternCase>
{
};

TEST_P(ManagerPattern, DecidesTheType)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("brontel", GetParam().first);
    if (GetParam().second)
        manager.SetMatchAPI("brontel", GetParam().second);
    EXPECT_EQ(manager.GetType(), GetParam().expected);
    EXPECT_EQ(TakeLog(), "");
}

// Only a lone "*" gives a match manager; an empty pattern and "**" count as lists. After "a b" a
// later "*" does not turn the list back into a match manager.
INSTANTIATE_TEST_SUITE_P(Patterns, ManagerPattern,
                         testing::Values(PatternCase{"*", nullptr, API_MATCH}, PatternCase{"a b", nullptr, API_LIST},
                                         PatternCase{"", nullptr, API_LIST}, PatternCase{"a b", "*", API_LIST},
                                         PatternCase{"**", nullptr, API_LIST}));

TEST_F(Manager, MinorPatternOf511CharactersIsAccepted)
{
    std::string minor(511, 'm');
    CVonexAPIManager manager;
    manager.SetMatchAPI("brontel", minor.c_str());
    manager.InitializeAPIList();
    EXPECT_EQ(TakeLog(), "");
    ASSERT_EQ(manager.GetAPICount(), 1);
    // The pattern may be 511 characters long, but a descriptor keeps only the first 127 characters
    // of a name.
    EXPECT_EQ(std::string(manager.GetAPI(0)->minor_name), minor.substr(0, 127));
}

TEST_F(Manager, MinorPatternOf512CharactersIsRefused)
{
    std::string minor(512, 'm');
    CVonexAPIManager manager;
    manager.SetMatchAPI("brontel", "a b");
    manager.SetMatchAPI("qgl", minor.c_str());
    EXPECT_EQ(TakeLog(), "ERROR: MAX_TOKEN_STRING exceeded in CVonexAPIManager::SetMatchAPI: '" + minor + "'\n");
    manager.InitializeAPIList();
    // The refused call changes nothing: the names and the major name of the first call are still
    // in force, and "qgl" was not taken over.
    EXPECT_EQ(MinorNames(manager), (std::vector<std::string>{"a", "b"}));
    EXPECT_STREQ(manager.GetAPI(0)->major_name, "brontel");
}

TEST_F(Manager, MajorPatternOf512CharactersIsRefused)
{
    std::string major(512, 'M');
    CVonexAPIManager manager;
    manager.SetMatchAPI("brontel", "*");
    manager.SetMatchAPI(major.c_str(), "x");
    EXPECT_EQ(TakeLog(), "ERROR: MAX_TOKEN_STRING exceeded in CVonexAPIManager::SetMatchAPI: '" + major + "'\n");
    // Had the minor "x" been stored despite the refused major name, the type would have become
    // API_LIST.
    EXPECT_EQ(manager.GetType(), API_MATCH);
    EXPECT_TRUE(manager.MatchAPI("brontel", "any"));
}

TEST_F(Manager, MajorPatternOf511CharactersIsAccepted)
{
    std::string major(511, 'M');
    CVonexAPIManager manager;
    manager.SetMatchAPI(major.c_str(), "*");
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(manager.MatchAPI(major.c_str(), "any"));
}

TEST_F(Manager, ListSplitsOnBlanksOnly)
{
    FillingManager manager;
    // Leading, trailing and repeated blanks produce no empty names. A tab does not separate, so
    // "two\tthree" stays one name and the list has three entries.
    manager.SetMatchAPI("qgl", "  one  two\tthree  four ");
    manager.InitializeAPIList();
    EXPECT_EQ(MinorNames(manager), (std::vector<std::string>{"one", "two\tthree", "four"}));
    for (int i = 0; i < manager.GetAPICount(); i++)
    {
        APIDescriptor_t* pAPI = manager.GetAPI(i);
        EXPECT_STREQ(pAPI->major_name, "qgl");
        EXPECT_EQ(pAPI->mType, VNX_REQUIRE_ANY);
        EXPECT_EQ(pAPI->mpTable, nullptr);
        EXPECT_FALSE(pAPI->mbTableInitDone);
        EXPECT_EQ(pAPI->mRefCount, 0);
        EXPECT_EQ(pAPI->mSize, 101 + i);
    }
    // FillAPITable ran once for each name, each time before its descriptor was added to the list.
    EXPECT_EQ(manager.mCountsAtFill, (std::vector<int>{0, 1, 2}));
}

TEST_F(Manager, BaseFillLeavesNoTableAndNoSize)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("qgl", "one");
    manager.InitializeAPIList();
    ASSERT_EQ(manager.GetAPICount(), 1);
    EXPECT_EQ(manager.GetAPI(0)->mpTable, nullptr);
    // The base FillAPITable sets nothing, so a derived manager has to supply the size and the
    // table itself.
    EXPECT_EQ(manager.GetAPI(0)->mSize, 0);
}

TEST_F(Manager, SecondExpansionWarnsAndKeepsTheList)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("qgl", "one two");
    manager.InitializeAPIList();
    APIDescriptor_t* first = manager.GetAPI(0);
    manager.InitializeAPIList();
    EXPECT_EQ(TakeLog(), "WARNING: CVonexAPIManager::InitializeAPIList on an already initialized APIManager\n");
    EXPECT_EQ(manager.GetAPICount(), 2);
    // The same address shows that the descriptors were kept and not built anew, so pointers held
    // by others stay valid.
    EXPECT_EQ(manager.GetAPI(0), first);
}

TEST_F(Manager, EmptyListIsMetAtOnce)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("qgl", "");
    manager.InitializeAPIList();
    EXPECT_EQ(manager.GetType(), API_LIST);
    EXPECT_EQ(manager.GetAPICount(), 0);
    // With no descriptor left to wait for, the condition holds from the start.
    EXPECT_TRUE(manager.CheckSetActive());
}

TEST_F(Manager, ListIsMetWhenEveryTableIsFilled)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("qgl", "one two");
    // Before the expansion the list has no descriptors and counts as met, so the answer means
    // something only after InitializeAPIList.
    EXPECT_TRUE(manager.CheckSetActive());
    manager.InitializeAPIList();
    EXPECT_FALSE(manager.CheckSetActive());
    manager.GetAPI(0)->mbTableInitDone = true;
    EXPECT_FALSE(manager.CheckSetActive());
    manager.GetAPI(1)->mbTableInitDone = true;
    EXPECT_TRUE(manager.CheckSetActive());
}

TEST_F(Manager, MatchManagerIsNeverMet)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("qgl", "*");
    // The answer is false although the manager holds no descriptor, unlike for an empty list.
    EXPECT_FALSE(manager.CheckSetActive());
}

TEST_F(Manager, MatchManagerAcceptsItsMajorNameExactly)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("brontel", "*");
    // The minor name does not matter here, not even an empty one. The major name is compared in
    // full and with case, so "Brontel" and "brontel2" fail.
    EXPECT_TRUE(manager.MatchAPI("brontel", "any"));
    EXPECT_TRUE(manager.MatchAPI("brontel", ""));
    EXPECT_FALSE(manager.MatchAPI("Brontel", "any"));
    EXPECT_FALSE(manager.MatchAPI("brontel2", "any"));
}

TEST_F(Manager, MatchManagerRefusesWhatItAlreadyHolds)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("brontel", "*");
    // Expanding "*" gives the manager one descriptor, and that one already covers the minor name
    // "any", so the offer below is refused.
    manager.InitializeAPIList();
    ASSERT_EQ(manager.GetAPICount(), 1);
    EXPECT_FALSE(manager.MatchAPI("brontel", "any"));
}

TEST_F(Manager, PrepareRequireCopiesTheNamesOnly)
{
    int table = 20;
    APIDescriptor_t provided = {};
    strcpy(provided.major_name, "plugin");
    strcpy(provided.minor_name, "vyrview");
    provided.mType = VNX_PROVIDE;
    provided.mpTable = &table;
    provided.mbTableInitDone = true;
    provided.mSize = 20;
    provided.mRefCount = 3;
    // A copy of the whole descriptor, compared byte by byte below to show that the provided one
    // was not written to.
    APIDescriptor_t before = provided;

    APIDescriptor_t* pRequire = CVonexAPIManager::PrepareRequireAPI(&provided);
    ASSERT_NE(pRequire, nullptr);
    EXPECT_NE(pRequire, &provided);
    EXPECT_STREQ(pRequire->major_name, "plugin");
    EXPECT_STREQ(pRequire->minor_name, "vyrview");
    // The new descriptor asks for the API instead of providing it, and starts without table, size
    // or count whatever the provided one had.
    EXPECT_EQ(pRequire->mType, VNX_REQUIRE_ANY);
    EXPECT_EQ(pRequire->mpTable, nullptr);
    EXPECT_FALSE(pRequire->mbTableInitDone);
    EXPECT_EQ(pRequire->mSize, 0);
    EXPECT_EQ(pRequire->mRefCount, 0);
    EXPECT_EQ(memcmp(&before, &provided, sizeof(provided)), 0);
    EXPECT_EQ(TakeLog(), "");
    // The returned descriptor belongs to the caller.
    delete pRequire;
}

TEST_F(Manager, PrepareRequireRefusesARequirement)
{
    APIDescriptor_t required = {};
    required.mType = VNX_REQUIRE;
    EXPECT_EQ(CVonexAPIManager::PrepareRequireAPI(&required), nullptr);
    EXPECT_EQ(TakeLog(), "ERROR: unexpected pAPI->mType != VNX_PROVIDE in CVonexAPIManager::PrepareRequireAPI\n");
}

TEST_F(Manager, DestructionWarnsForCountedDescriptorsAndFreesAll)
{
    CVonexAPIManager* manager = new CVonexAPIManager;
    manager->SetMatchAPI("qgl", "one two three");
    manager->InitializeAPIList();
    manager->GetAPI(1)->mRefCount = 1;
    // Drops the only reference, which destroys the manager. The warning names just the descriptor
    // whose count was set, the second of three.
    manager->DecRef();
    EXPECT_EQ(TakeLog(), "WARNING: ~CVonexAPIManager has non-zero ref count for interface 'qgl' 'two'\n");
}

using ManagerDeathTest = Manager;

TEST_F(ManagerDeathTest, MatchingOnAListManagerIsAnAssertion)
{
    CVonexAPIManager manager;
    manager.SetMatchAPI("qgl", "one two");
    // The call runs in a child process, and the text is matched against its error output. This
    // needs a library built with its assertions enabled.
    EXPECT_DEATH(manager.MatchAPI("qgl", "one"), "mType == API_MATCH");
}

} // namespace
