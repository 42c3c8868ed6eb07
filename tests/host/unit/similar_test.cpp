#include "diagnose/similar.h"

#include <gtest/gtest.h>

namespace
{

struct CSimilarCase
{
    const char* a;
    const char* b;
    bool similar;
};

const CSimilarCase SIMILAR_CASES[] = {
    {"plugin", "plugin", false}, // equal names are no suggestion
    {"plugin", "Plugin", true}, // case only
    {"qgl", "QGL", true}, // case only, short
    {"plugn", "plugin", true}, // one letter left out
    {"brontl", "brontel", true}, // one letter left out
    {"plgn", "plugin", true}, // two, in a name longer than 5
    {"vyrveiw", "vyrview", true}, // two letters swapped: two edits
    {"abc", "abd", true}, // one, in a name of 3
    {"abcde", "abxye", false}, // two, in a name of 5
    {"ab", "ac", false}, // a name of 2 letters is another name
    {"", "a", false},
    {"telemetry", "brontel", false},
    {"abc", "xyz", false},
};

TEST(SimilarName, AllowsOneTypoInShortNamesAndTwoInLongerOnes)
{
    for (const CSimilarCase& c : SIMILAR_CASES)
    {
        EXPECT_EQ(c.similar, IsSimilarName(c.a, c.b)) << c.a << " / " << c.b;
        EXPECT_EQ(c.similar, IsSimilarName(c.b, c.a)) << c.b << " / " << c.a;
    }
}

} // namespace
