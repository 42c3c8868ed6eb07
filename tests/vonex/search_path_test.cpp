// Search paths given as constant texts: a folder with its separator is
// scanned as given, one without gets it, so that its modules are found.

#include <string>

#include <gtest/gtest.h>

#include "fixture_api.h"
#include "server_test.h"

namespace
{

struct SearchPathCase
{
    const char* name;
    // The folder as given, "" for an empty text; PROVIDER stands for the
    // provider fixture's folder without its separator.
    std::string given;
    std::string scanned;
    bool loads;
};

void PrintTo(const SearchPathCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Expanded(std::string text)
{
    std::string folder = FixturePath("provider");
    folder.pop_back();
    size_t at = text.find("PROVIDER");
    if (at != std::string::npos)
        text.replace(at, 8, folder);
    return text;
}

class ConstantSearchPath : public ServerTest, public testing::WithParamInterface<SearchPathCase>
{
};

TEST_P(ConstantSearchPath, IsScannedWithItsSeparator)
{
    const SearchPathCase& c = GetParam();
    std::string given = Expanded(c.given);
    const char* path = given.c_str();
    mServer->AddSearchPath(path);
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    std::string scanned = Expanded(c.scanned);
    std::string expected = "Vonex Scanning modules path: " + scanned + "\n";
    if (c.loads)
        expected += "Found '" + scanned + "provider.so'\nEnumerate interfaces on '" + scanned +
                    "provider.so'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' 'provider' from 'fixture provider', size " +
                    std::to_string(sizeof(_FixtureTable)) + "\n";
    EXPECT_EQ(MaskPointers(TakeLog()), expected);
    ASSERT_EQ(mServer->GetSearchPaths().size(), 1u);
    EXPECT_STREQ(mServer->GetSearchPaths()[0], scanned.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstantSearchPath,
                         testing::Values(SearchPathCase{"WithItsSeparator", "PROVIDER/", "PROVIDER/", true},
                                         SearchPathCase{"WithoutItsSeparator", "PROVIDER", "PROVIDER/", true},
                                         SearchPathCase{"Empty", "", "", false}),
                         [](const testing::TestParamInfo<SearchPathCase>& info) { return info.param.name; });

} // namespace
