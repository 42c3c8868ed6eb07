/*
 * Pins down how CVonexServer::MatchAPI compares two pairs of major and minor names, given as plain
 * strings or as descriptors. A table of cases is run in both orders, and a last test ties the
 * entries of APITypeName to their enum values.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "vonex.h"

namespace
{

struct MatchCase
{
    const char* major1;
    const char* minor1;
    const char* major2;
    const char* minor2;
    bool expected;
};

// Shows the two names and the verdict in test listings instead of dumping
// the case's bytes.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.major1) << ' ' << testing::PrintToString(c.minor1)
        << (c.expected ? " matches " : " differs from ") << testing::PrintToString(c.major2) << ' '
        << testing::PrintToString(c.minor2);
}

class NameRule : public testing::TestWithParam<MatchCase>
{
};

TEST_P(NameRule, MatchesSymmetrically)
{
    const MatchCase& c = GetParam();
    // The table lists a pair in one order and the swapped call covers the other, so "*" must work
    // on whichever side it stands.
    EXPECT_EQ(CVonexServer::MatchAPI(c.major1, c.minor1, c.major2, c.minor2), c.expected);
    EXPECT_EQ(CVonexServer::MatchAPI(c.major2, c.minor2, c.major1, c.minor1), c.expected);
}

// A minor of "*" matches any minor here, even null, "" or another "*". Without it null matches
// neither null nor "", while "" matches "". Names are compared by case, so "vyrview" and "Vyrview"
// differ, and "**" is no wildcard. Majors must be equal even when both minors are "*".
INSTANTIATE_TEST_SUITE_P(Names, NameRule,
                         testing::Values(MatchCase{"plugin", "vyrview", "plugin", "vyrview", true},
                                         MatchCase{"plugin", "*", "plugin", "vyrview", true},
                                         MatchCase{"plugin", "*", "plugin", nullptr, true},
                                         MatchCase{"plugin", "*", "plugin", "", true},
                                         MatchCase{"plugin", "*", "plugin", "*", true},
                                         MatchCase{"plugin", nullptr, "plugin", nullptr, false},
                                         MatchCase{"plugin", "", "plugin", "", true},
                                         MatchCase{"plugin", "", "plugin", nullptr, false},
                                         MatchCase{"plugin", "", "plugin", "vyrview", false},
                                         MatchCase{"plugin", "vyrview", "plugin", "other", false},
                                         MatchCase{"plugin", "vyrview", "plugin", "Vyrview", false},
                                         MatchCase{"Plugin", "*", "plugin", "*", false},
                                         MatchCase{"plugin", "*", "qgl", "*", false},
                                         MatchCase{"plugin", "**", "plugin", "x", false}));

// Both names must fit the descriptor's arrays with their terminators, as strcpy takes no length.
APIDescriptor_t Descriptor(const char* major, const char* minor)
{
    APIDescriptor_t api = {};
    strcpy(api.major_name, major);
    strcpy(api.minor_name, minor);
    return api;
}

// A descriptor stores its names in arrays, so a missing minor is "" and not null; two such
// descriptors match, where two null pointers do not.
TEST(NameRule, DescriptorsMatchByTheirNames)
{
    APIDescriptor_t named = Descriptor("plugin", "vyrview");
    APIDescriptor_t any = Descriptor("plugin", "*");
    APIDescriptor_t other = Descriptor("plugin", "other");
    APIDescriptor_t empty1 = Descriptor("plugin", "");
    APIDescriptor_t empty2 = Descriptor("plugin", "");
    EXPECT_TRUE(CVonexServer::MatchAPI(&named, &any));
    EXPECT_TRUE(CVonexServer::MatchAPI(&any, &named));
    EXPECT_FALSE(CVonexServer::MatchAPI(&named, &other));
    EXPECT_TRUE(CVonexServer::MatchAPI(&empty1, &empty2));
    EXPECT_FALSE(CVonexServer::MatchAPI(&empty1, &named));
}

TEST(APITypeNames, AreIndexedByType)
{
    // A type added to the enum without its name at the same index would shift the later texts.
    EXPECT_STREQ(APITypeName[VNX_UNKNOWN], "VNX_UNKNOWN");
    EXPECT_STREQ(APITypeName[VNX_PROVIDE], "VNX_PROVIDE");
    EXPECT_STREQ(APITypeName[VNX_REQUIRE], "VNX_REQUIRE");
    EXPECT_STREQ(APITypeName[VNX_REQUIRE_ANY], "VNX_REQUIRE_ANY");
}

} // namespace
