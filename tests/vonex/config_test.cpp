#include <string>

#include <gtest/gtest.h>

#include "server_test.h"
#include "temp_dir.h"
#include "test_client.h"

namespace
{

const char kExample[] = R"(<?xml version="1.0"?>
<modules>
  <module name="other">
    <api name="plugin">vyrview</api>
  </module>
  <!-- a comment between sections -->
  <module name="vyrview">
    <api name="brontel">  *  </api>
    <note>skipped: not an api element</note>
    <api name="qgl">*</api>
  </module>
</modules>
)";

class Config : public ServerTest
{
protected:
    // Initializes the server with a configuration file of this content.
    void Use(const std::string& content)
    {
        std::string path = mDir.Write("vonex.xml", content);
        ASSERT_TRUE(mServer->Initialize(path.c_str(), CaptureLog));
        EXPECT_EQ(TakeLog(), "loading vonex XML config file '" + path + "'\n");
    }
    // The whole walk of the selected section, as "name=minor" lines.
    std::string Walk()
    {
        std::string walk;
        char* name;
        char* minor;
        while (mServer->GetNextConfig(&name, &minor))
            walk += std::string(name ? name : "(none)") + "=" + minor + "\n";
        return walk;
    }
    std::string ConfigFor(const char* api)
    {
        char* minor = nullptr;
        if (!mServer->GetConfigForAPI(api, &minor))
            return "(none)";
        return minor;
    }

    CTempDir mDir;
};

TEST_F(Config, ExampleDocument)
{
    Use(kExample);
    ASSERT_TRUE(mServer->SelectClientConfig("vyrview"));
    EXPECT_EQ(ConfigFor("brontel"), "*");
    EXPECT_EQ(ConfigFor("qgl"), "*");
    EXPECT_EQ(ConfigFor("plugin"), "(none)");
    EXPECT_EQ(Walk(), "brontel=*\nqgl=*\n");
    char* name;
    char* minor;
    EXPECT_FALSE(mServer->GetNextConfig(&name, &minor));
    ASSERT_TRUE(mServer->SelectClientConfig("other"));
    EXPECT_EQ(ConfigFor("plugin"), "vyrview");
    EXPECT_EQ(Walk(), "plugin=vyrview\n");
}

TEST_F(Config, NothingSelectedWithoutADocument)
{
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    EXPECT_FALSE(mServer->SelectClientConfig("vyrview"));
    EXPECT_EQ(ConfigFor("brontel"), "(none)");
    EXPECT_EQ(Walk(), "");
}

TEST_F(Config, SectionNameIsComparedExactlyAndAFailedSelectionKeepsTheLastOne)
{
    Use(kExample);
    ASSERT_TRUE(mServer->SelectClientConfig("other"));
    EXPECT_FALSE(mServer->SelectClientConfig("VyrView"));
    EXPECT_FALSE(mServer->SelectClientConfig("vyrview "));
    EXPECT_EQ(ConfigFor("plugin"), "vyrview");
    EXPECT_EQ(Walk(), "plugin=vyrview\n");
}

TEST_F(Config, FirstSectionAndFirstEntryWin)
{
    Use(R"(<m>
  <s>no name attribute</s>
  <s name="c"><api name="a">first</api><api name="a">second</api></s>
  <s name="c"><api name="a">other section</api></s>
</m>)");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("a"), "first");
    EXPECT_EQ(Walk(), "a=first\na=second\n");
}

TEST_F(Config, MinorNamesAreTrimmedOrEmpty)
{
    Use("<m><s name=\"c\">"
        "<api name=\"spaces\">\n\t  name with blanks \t\n</api>"
        "<api name=\"empty\"/>"
        "<api name=\"element\"><inner>text</inner></api>"
        "<API name=\"upper\">x</API>"
        "<group><api name=\"nested\">x</api></group>"
        "<api>nameless</api>"
        "</s></m>");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("spaces"), "name with blanks");
    EXPECT_EQ(ConfigFor("empty"), "");
    EXPECT_EQ(ConfigFor("element"), "");
    EXPECT_EQ(ConfigFor("upper"), "(none)");
    EXPECT_EQ(ConfigFor("nested"), "(none)");
    EXPECT_EQ(Walk(), "spaces=name with blanks\nempty=\nelement=\n(none)=nameless\n");
}

TEST_F(Config, LookupDoesNotMoveTheWalk)
{
    Use(kExample);
    ASSERT_TRUE(mServer->SelectClientConfig("vyrview"));
    char* name;
    char* minor;
    ASSERT_TRUE(mServer->GetNextConfig(&name, &minor));
    EXPECT_STREQ(name, "brontel");
    EXPECT_EQ(ConfigFor("qgl"), "*");
    ASSERT_TRUE(mServer->GetNextConfig(&name, &minor));
    EXPECT_STREQ(name, "qgl");
    EXPECT_FALSE(mServer->GetNextConfig(&name, &minor));
}

TEST_F(Config, NoWalkBeforeASelection)
{
    Use(kExample);
    EXPECT_EQ(Walk(), "");
    EXPECT_EQ(ConfigFor("brontel"), "(none)");
}

TEST_F(Config, ExternalEntitiesAreNotFetched)
{
    std::string secret = mDir.Write("secret.txt", "secret");
    Use("<!DOCTYPE m [<!ENTITY leak SYSTEM \"" + secret + "\">]>\n<m><s name=\"c\"><api name=\"a\">&leak;</api></s></m>");
    ASSERT_TRUE(mServer->SelectClientConfig("c"));
    EXPECT_EQ(ConfigFor("a"), "");
}

struct BadFileCase
{
    const char* title;
    const char* content; // null: the file does not exist
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.title;
}

class ConfigBadFile : public Config, public testing::WithParamInterface<BadFileCase>
{
};

TEST_P(ConfigBadFile, FailsInitializeBeforeAnyScan)
{
    std::string path = mDir.File("vonex.xml");
    if (GetParam().content)
        mDir.Write("vonex.xml", GetParam().content);
    AddPath(FixturePath("provider"));
    EXPECT_FALSE(mServer->Initialize(path.c_str(), CaptureLog));
    EXPECT_EQ(TakeLog(), "loading vonex XML config file '" + path + "'\n'" + path + "' invalid/not found\n");
    EXPECT_EQ(mServer->Get_Vnx_Printf(), CaptureLog);
    EXPECT_FALSE(mServer->SelectClientConfig("vyrview"));
    EXPECT_FALSE(IsLoaded(FixturePath("provider", "provider.so")));
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigBadFile,
                         testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"Malformed", "<m><s name="},
                                         BadFileCase{"Empty", ""}),
                         [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.title); });

class ConfigXML : public Config
{
protected:
    void SetUp() override
    {
        Config::SetUp();
        Use(kExample);
    }
    CTestClient& mClient = Keep<CTestClient>("vyrview");
    int mBrontel[4] = {};
    int mQgl[4] = {};
};

TEST_F(ConfigXML, DeclaresEveryEntryWithItsConfiguredMinor)
{
    const XMLConfigEntry_t entries[] = {{"brontel", VNX_REQUIRE, 16, mBrontel},
                                        {"qgl", VNX_REQUIRE, 16, mQgl},
                                        {nullptr, VNX_UNKNOWN, 0, nullptr}};
    EXPECT_TRUE(mClient.ConfigXML(mServer.get(), nullptr, entries));
    ASSERT_EQ(mClient.GetAPICount(), 2);
    EXPECT_EQ(TakeLog(),
              "Dynamic APIs for client 'vyrview'\n" +
                  Format("AddAPI: VNX_REQUIRE %p 'brontel' '*' from 'vyrview', size 16\n",
                         static_cast<void*>(mClient.GetAPIDescriptor(0))) +
                  Format("AddAPI: VNX_REQUIRE %p 'qgl' '*' from 'vyrview', size 16\n",
                         static_cast<void*>(mClient.GetAPIDescriptor(1))) +
                  "2 dynamic interfaces parsed for 'vyrview'\n");
    EXPECT_STREQ(mClient.GetAPIDescriptor(1)->minor_name, "*");
    EXPECT_EQ(mQgl[0], 16);
}

TEST_F(ConfigXML, NamedSectionAndAnEmptyTable)
{
    const XMLConfigEntry_t entries[] = {{"ignored", VNX_UNKNOWN, 0, nullptr}};
    EXPECT_TRUE(mClient.ConfigXML(mServer.get(), "other", entries));
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\n0 dynamic interfaces parsed for 'other'\n");
}

TEST_F(ConfigXML, RefusedDeclarationsStillCount)
{
    const XMLConfigEntry_t entries[] = {{"plugin", VNX_REQUIRE, 20, nullptr}, {nullptr, VNX_UNKNOWN, 0, nullptr}};
    EXPECT_TRUE(mClient.ConfigXML(mServer.get(), "other", entries));
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\n"
                         "ERROR: interface 'plugin' 'vyrview' from 'vyrview' is VNX_REQUIRE and doesn't provide a "
                         "function table pointer\n"
                         "1 dynamic interfaces parsed for 'other'\n");
    EXPECT_EQ(mClient.GetAPICount(), 0);
}

TEST_F(ConfigXML, MissingSectionFails)
{
    const XMLConfigEntry_t entries[] = {{nullptr, VNX_UNKNOWN, 0, nullptr}};
    EXPECT_FALSE(mClient.ConfigXML(mServer.get(), "absent", entries));
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\nFailed to select vonex client config 'absent'\n");
}

TEST_F(ConfigXML, MissingEntryFailsAfterTheEarlierOnes)
{
    const XMLConfigEntry_t entries[] = {{"brontel", VNX_REQUIRE, 16, mBrontel},
                                        {"missing", VNX_REQUIRE, 16, mQgl},
                                        {"qgl", VNX_REQUIRE, 16, mQgl},
                                        {nullptr, VNX_UNKNOWN, 0, nullptr}};
    EXPECT_FALSE(mClient.ConfigXML(mServer.get(), nullptr, entries));
    ASSERT_EQ(mClient.GetAPICount(), 1);
    EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\n" +
                             Format("AddAPI: VNX_REQUIRE %p 'brontel' '*' from 'vyrview', size 16\n",
                                    static_cast<void*>(mClient.GetAPIDescriptor(0))) +
                             "GetConfigForAPI 'missing' failed - invalid XML config file?\n");
}

TEST(ConfigWithoutFile, ConfigXMLCannotSelect)
{
    Set_Vnx_Printf(CaptureLog);
    {
        CVonexServer server;
        CTestClient client("vyrview");
        const XMLConfigEntry_t entries[] = {{nullptr, VNX_UNKNOWN, 0, nullptr}};
        EXPECT_FALSE(client.ConfigXML(&server, nullptr, entries));
        EXPECT_EQ(TakeLog(), "Dynamic APIs for client 'vyrview'\nFailed to select vonex client config 'vyrview'\n");
    }
    TakeLog();
    Set_Vnx_Printf(nullptr);
}

} // namespace
