/*
 * Drives the plugin's one global client through Vonex_EnumerateInterfaces and RequestAPI, and
 * compares descriptors, function tables and log text with what a host should see. The client, the
 * server pointer, the print function and both tables are process-wide, so the fixture resets them
 * around each test. Once version "3" is accepted, log lines travel through the server's
 * Get_Vnx_Printf into g_Sink, where their position matters. CHostServer raises a flag when it is
 * destroyed, which is how a test tells whether the module took a reference.
 */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <regex>

#include <gtest/gtest.h>

#include "plugin.h"

namespace
{

std::vector<std::string> g_Sink;

void Sink(const char* format, va_list args)
{
    // Longer text is cut to 1023 characters. Line uses the same size, so an expected line would be
    // cut at the same place.
    char text[1024];
    vsnprintf(text, sizeof(text), format, args);
    g_Sink.push_back(text);
}

// A host's server: its own Get_Vnx_Printf hands out the host's sink, and it
// tells when the last reference on it is given back.
class CHostServer : public CVonexServer
{
public:
    // The flag is written from the destructor, so it must outlive the server; the fixture owns it
    // and TearDown ends the server first.
    explicit CHostServer(bool* pDestroyed) : mpDestroyed(pDestroyed) {}
    ~CHostServer() override { *mpDestroyed = true; }
    PFN_VNX_PRINTF_VA Get_Vnx_Printf() override { return Sink; }

private:
    bool* mpDestroyed;
};

// The attribute has the compiler check the arguments against the format, as it does for printf.
__attribute__((format(printf, 1, 2))) std::string Line(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// The plugin's client starts each test with no APIs, and the module's log
// goes to standard output until a server hands it a sink.
class PluginModuleClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_VonexClient.Shutdown();
        Set_Vnx_Printf(nullptr);
        g_pVonexServer = nullptr;
        // Cleared after the shutdown, so that nothing logged there can shift the positions
        // ExpectDescriptor looks up.
        g_Sink.clear();
        mpServer = new CHostServer(&mDestroyed);
    }

    void TearDown() override
    {
        g_VonexClient.Shutdown();
        Set_Vnx_Printf(nullptr);
        g_pVonexServer = nullptr;
        // Declaring the required APIs writes m_nSize into these tables, and the refused versions
        // are tested by finding 0 there.
        memset(&g_FuncTable, 0, sizeof(g_FuncTable));
        memset(&g_QglTable, 0, sizeof(g_QglTable));
        // The number of references left differs by test: one if nothing was enumerated, two after
        // an accepted version, none if the test gave back the last. The flag is tested first, so a
        // server already gone is not touched.
        while (!mDestroyed)
            mpServer->DecRef();
    }

    void ExpectDescriptor(int i, const char* major, const char* minor, EAPIType type, void* pTable, int size)
    {
        SCOPED_TRACE(major);
        APIDescriptor_t* pAPI = g_VonexClient.GetAPIDescriptor(i);
        EXPECT_STREQ(pAPI->major_name, major);
        EXPECT_STREQ(pAPI->minor_name, minor);
        EXPECT_EQ(pAPI->mType, type);
        EXPECT_EQ(pAPI->mpTable, pTable);
        EXPECT_EQ(pAPI->mSize, size);
        // Descriptor i pairs with log line i only while g_Sink holds nothing but the AddAPI lines.
        // The line contains the descriptor's own address, so it can only be built once the
        // descriptor exists.
        EXPECT_EQ(g_Sink.at(i), Line("AddAPI: %s %p '%s' '%s' from '%s', size %d\n", APITypeName[type], (void*)pAPI, major,
                                     minor, g_VonexClient.GetInfo(), size));
    }

    bool mDestroyed = false;
    CHostServer* mpServer = nullptr;
};

TEST_F(PluginModuleClient, NamesItself)
{
    EXPECT_STREQ(g_VonexClient.GetName(), "vyrview");
    // The date has the form of __DATE__, which pads a one-digit day with a space: day 5 reads "
    // 5". The match covers the whole string.
    std::regex info("velotrace viewer plugin built [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} 1\\.4\\.0");
    EXPECT_TRUE(std::regex_match(g_VonexClient.GetInfo(), info)) << g_VonexClient.GetInfo();
    EXPECT_FALSE(g_VonexClient.IsActive());
}

TEST_F(PluginModuleClient, Version3HoldsTheServerAdoptsItsSinkAndDeclaresThreeApis)
{
    CVonexClient* pClient = Vonex_EnumerateInterfaces("3", mpServer);

    EXPECT_EQ(pClient, &g_VonexClient);
    EXPECT_EQ(g_pVonexServer, mpServer);
    ASSERT_EQ(g_VonexClient.GetAPICount(), 3);
    // Fatal, because the checks below index both the descriptors and the log lines by 0 to 2.
    ASSERT_EQ(g_Sink.size(), 3u);
    ExpectDescriptor(0, "plugin", "vyrview", VNX_PROVIDE, nullptr, sizeof(_VEKPluginTable));
    ExpectDescriptor(1, "brontel", "", VNX_REQUIRE, &g_FuncTable, sizeof(_VEKFuncTable_1));
    ExpectDescriptor(2, "qgl", "", VNX_REQUIRE, &g_QglTable, sizeof(_VEKQglTable));
    EXPECT_EQ(g_FuncTable.m_nSize, (int)sizeof(_VEKFuncTable_1));
    EXPECT_EQ(g_QglTable.m_nSize, (int)sizeof(_VEKQglTable));
    // The module keeps the one reference it took.
    mpServer->DecRef();
    EXPECT_FALSE(mDestroyed);
}

class PluginModuleClientVersion : public PluginModuleClient, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(PluginModuleClientVersion, OtherVersionsAreRefusedOnStandardOutput)
{
    // A refused version must leave the server's sink unadopted, so both the error and a later
    // Vnx_Printf are expected on standard output, in that order.
    testing::internal::CaptureStdout();
    CVonexClient* pClient = Vonex_EnumerateInterfaces(GetParam(), mpServer);
    Vnx_Printf("still unrouted\n");
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(pClient, nullptr);
    EXPECT_EQ(out, std::string("ERROR: vonex API version mismatch: should be '3', got '") + GetParam() +
                       "'\n"
                       "still unrouted\n");
    EXPECT_EQ(g_VonexClient.GetAPICount(), 0);
    EXPECT_EQ(g_pVonexServer, nullptr);
    EXPECT_EQ(g_FuncTable.m_nSize, 0);
    EXPECT_TRUE(g_Sink.empty());
    // No reference was taken: the creator's is the last.
    mpServer->DecRef();
    EXPECT_TRUE(mDestroyed);
}

// "33", "3.0" and "3 " begin like the accepted "3", so comparing only a prefix or the numeric
// value would wrongly let them in.
INSTANTIATE_TEST_SUITE_P(Versions, PluginModuleClientVersion, ::testing::Values("", "2", "33", "3.0", "3 ", "4"));

class PluginModuleClientRequest : public PluginModuleClient, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(PluginModuleClientRequest, PluginApiFillsTheFourEntriesWhateverTheMinor)
{
    _VEKPluginTable table;
    memset(&table, 0, sizeof(table));
    // A marker: the request fills in the function pointers but must leave the caller's size field
    // as it was.
    table.m_nSize = 1234;
    APIDescriptor_t api;
    memset(&api, 0, sizeof(api));
    strcpy(api.major_name, "plugin");
    strcpy(api.minor_name, GetParam());
    api.mType = VNX_REQUIRE;
    api.mpTable = &table;
    api.mSize = sizeof(table);

    // Nothing was enumerated before this, so the answer may not depend on a server or on declared
    // APIs.
    EXPECT_TRUE(g_VonexClient.RequestAPI(&api));

    EXPECT_EQ(table.m_nSize, 1234);
    EXPECT_EQ(table.m_pfnVEKPlug_Init, &VEKPlug_Init);
    EXPECT_EQ(table.m_pfnVEKPlug_GetName, &VEKPlug_GetName);
    EXPECT_EQ(table.m_pfnVEKPlug_GetCommandList, &VEKPlug_GetCommandList);
    EXPECT_EQ(table.m_pfnVEKPlug_Dispatch, &VEKPlug_Dispatch);
    EXPECT_TRUE(g_Sink.empty());
}

INSTANTIATE_TEST_SUITE_P(Minors, PluginModuleClientRequest, ::testing::Values("vyrview", "*", "", "other"));

TEST_F(PluginModuleClient, OtherApisAreRefusedThroughTheAdoptedSink)
{
    Vonex_EnumerateInterfaces("3", mpServer);
    // Drops the three AddAPI lines, so that the refusal below is the only line in the sink.
    g_Sink.clear();
    // The major name has to match exactly: another case, a longer name and an empty one are
    // refused even with the right minor name.
    for (const char* major : {"brontel", "Plugin", "plugins", ""})
    {
        _VEKPluginTable table;
        memset(&table, 0, sizeof(table));
        APIDescriptor_t api;
        memset(&api, 0, sizeof(api));
        strcpy(api.major_name, major);
        strcpy(api.minor_name, "vyrview");
        api.mpTable = &table;

        EXPECT_FALSE(g_VonexClient.RequestAPI(&api)) << major;

        EXPECT_EQ(table.m_pfnVEKPlug_Init, nullptr) << major;
        ASSERT_EQ(g_Sink.size(), 1u);
        EXPECT_EQ(g_Sink[0], Line("ERROR: RequestAPI( '%s' ) not found in '%s'\n", major, g_VonexClient.GetInfo()));
        g_Sink.clear();
    }
}

} // namespace
