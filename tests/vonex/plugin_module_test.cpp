// The plugin as its host meets it: the real module loaded by a server from
// the modules folder, resolved by the host's own client, then driven through
// its entry table while a fake host records what it does.
#include <dlfcn.h>
#include <string.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_host.h"
#include "iplugin.h"
#include "server_test.h"
#include "temp_dir.h"
#include "test_host_client.h"
#include "vyrrecord.h"

namespace
{

// The built plugin is run against a real server and a fake host whose tables record each call made
// through them. The fixture's host client offers "brontel" and "qgl" and requires "plugin";
// LoadAndResolve scans the modules folder, registers that client and resolves it, which fills the
// tables on both sides. Tests then check the server's log, drive the plugin through its table and
// shut the server down. Others skip the scan and call the entry function by hand, to try versions
// and a request that the plugin cannot serve.
const std::string kModule = std::string(VYRVIEW_MODULE_DIR) + VYRVIEW_MODULE_NAME;
// Holds "<date>" as MaskDates writes it, so it only matches text that has been masked.
const char kInfo[] = "velotrace viewer plugin built <date> 1.4.0";
// The size follows from the other numbers: a header of 84 bytes and 4 nodes of 20 bytes make 164.
const std::string kDump = "vyrview: vyr info\n"
                          "vyrview: size=164 headersize=84 nodesize=20 v3hack=yes\n"
                          "vyrview: version=3 mapname='cairn' gravity=700 pmove_fixed=1 pmove_msec=8 "
                          "gravity2=(undef) nodecount=4 \n";

// The build date of the plugin's description, which this test cannot know.
std::string MaskDates(const std::string& text)
{
    // Matches the form of the __DATE__ macro, where a day below 10 is padded with a space. Being
    // static, the expression is compiled only once.
    static const std::regex date("built [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} ");
    return std::regex_replace(text, date, "built <date> ");
}

std::string Masked(const std::string& text)
{
    return MaskDates(MaskPointers(text));
}

// The calls of a redraw without the addresses of the vertices, which point
// into the module's copy of the recording.
std::vector<FakeGLCall_t> WithoutPointers(std::vector<FakeGLCall_t> calls)
{
    // Works on a copy, so the recorded calls keep their addresses for the check of the vertex
    // spacing.
    for (FakeGLCall_t& call : calls)
        call.pointer = nullptr;
    return calls;
}

class PluginModule : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The plugin asks for these two with an empty minor name and is served by the "*" given
        // here. The tables belong to the fake host, so what the plugin calls is recorded there.
        mHost.AddAPI("brontel", "*", sizeof(_VEKFuncTable_1), VNX_PROVIDE, &mFake.mFuncTable);
        mHost.AddAPI("qgl", "*", sizeof(_VEKQglTable), VNX_PROVIDE, &mFake.mQglTable);
        TakeLog();
    }
    void TearDown() override
    {
        // Set only when a test opened the module by hand; a module loaded by the server is left to
        // the server.
        if (mpHandle)
            dlclose(mpHandle);
        ServerTest::TearDown();
    }
    // Loads the plugin through the server and resolves the host's client.
    _VEKPluginTable* LoadAndResolve()
    {
        AddPath(VYRVIEW_MODULE_DIR);
        EXPECT_TRUE(mServer->Initialize(nullptr, CaptureLog));
        // The host has to be registered before Resolve, since the plugin's own requirements are
        // served from its tables.
        mServer->EnumerateBuiltinModule(&mHost);
        EXPECT_TRUE(mServer->Resolve(&mHost));
        // Null tells the caller that the requirement is not there, so each test checks the result
        // before using it.
        if (mHost.GetFamily()->GetRequirementCount() != 1)
            return nullptr;
        return static_cast<_VEKPluginTable*>(mHost.GetFamily()->GetRequirement(0)->mpTable);
    }
    // Opens the module by hand and calls its entry function, as a host
    // without a server would.
    CVonexClient* Enumerate(const char* version)
    {
        // Opened once per test, so a second call runs the entry function of the same loaded module
        // with its state kept.
        if (!mpHandle)
            mpHandle = dlopen(kModule.c_str(), RTLD_NOW);
        if (!mpHandle)
            return nullptr;
        auto entry = reinterpret_cast<PFN_VONEX_ENUMERATEINTERFACES>(dlsym(mpHandle, "Vonex_EnumerateInterfaces"));
        return entry ? entry(version, mServer.get()) : nullptr;
    }
    // The console's text since the last call; every other record is
    // forgotten too.
    std::string Console()
    {
        // Has to be read before ClearCalls. Clearing also resets the drawing, dialog and message
        // box records, so the counts in a test start again from zero after each call.
        std::string text = mFake.ConsoleText();
        mFake.ClearCalls();
        return text;
    }

    CFakeHost mFake;
    CTempDir mDir;
    // Created while the fixture is constructed, so it exists before SetUp adds the two tables to
    // it.
    CTestHostClient& mHost = Keep<CTestHostClient>("host", "plugin", (int)sizeof(_VEKPluginTable));
    void* mpHandle = nullptr;
};

TEST_F(PluginModule, ServerLoadsAndResolvesIt)
{
    _VEKPluginTable* table = LoadAndResolve();
    ASSERT_NE(table, nullptr);
    // The order matters: the plugin gets both host tables before it is activated, and only then is
    // it asked for its own.
    EXPECT_EQ(Masked(TakeLog()),
              "Vonex Scanning modules path: " + std::string(VYRVIEW_MODULE_DIR) + "\nFound '" + kModule +
                  "'\nEnumerate interfaces on '" + kModule + "'\n" +
                  Format("AddAPI: VNX_PROVIDE <ptr> 'plugin' 'vyrview' from '%s', size %d\n"
                         "AddAPI: VNX_REQUIRE <ptr> 'brontel' '' from '%s', size %d\n"
                         "AddAPI: VNX_REQUIRE <ptr> 'qgl' '' from '%s', size %d\n",
                         kInfo, (int)sizeof(_VEKPluginTable), kInfo, (int)sizeof(_VEKFuncTable_1), kInfo,
                         (int)sizeof(_VEKQglTable)) +
                  "RequestAPI 'qgl' '' from 'host' for API <ptr>\n"
                  "RequestAPI 'brontel' '' from 'host' for API <ptr>\n" +
                  Format("'%s' activated\nRequestAPI 'plugin' 'vyrview' from '%s' for API <ptr>\n", kInfo, kInfo));
    EXPECT_EQ(table->m_nSize, (int)sizeof(_VEKPluginTable));
    EXPECT_NE(table->m_pfnVEKPlug_Init, nullptr);
    EXPECT_NE(table->m_pfnVEKPlug_GetName, nullptr);
    EXPECT_NE(table->m_pfnVEKPlug_GetCommandList, nullptr);
    EXPECT_NE(table->m_pfnVEKPlug_Dispatch, nullptr);
    EXPECT_EQ(mHost.mRequestCount, 2);
    // Loading and resolving must not call the host; the hooks and file types come only with Init.
    EXPECT_TRUE(mFake.mGL.empty());
    EXPECT_TRUE(mFake.mConsole.empty());
}

TEST_F(PluginModule, HostDrivesItThroughItsEntryTable)
{
    _VEKPluginTable* table = LoadAndResolve();
    ASSERT_NE(table, nullptr);
    TakeLog();
    // Only its address counts: the file dialog opened later must have it as its parent.
    int widget = 0;
    vec_t mins[3] = {}, maxs[3] = {};

    EXPECT_STREQ(table->m_pfnVEKPlug_Init(nullptr, &widget), "velotrace veiwer plugin");
    ASSERT_EQ(mFake.mGL.size(), 2u);
    EXPECT_EQ(mFake.mGL[0].name, "HookGL2DWindow");
    EXPECT_EQ(mFake.mGL[1].name, "HookGL3DWindow");
    ASSERT_EQ(mFake.mFileTypes.size(), 2u);
    EXPECT_EQ(mFake.mFileTypes[0].key, FakeText_t("vyrview"));
    EXPECT_EQ(mFake.mFileTypes[0].name, FakeText_t("vyr files"));
    EXPECT_EQ(mFake.mFileTypes[0].pattern, FakeText_t("*.vyr_*.dat"));
    EXPECT_EQ(mFake.mFileTypes[1].key, FakeText_t("vyrview"));
    EXPECT_EQ(mFake.mFileTypes[1].name, FakeText_t("all files"));
    EXPECT_EQ(mFake.mFileTypes[1].pattern, FakeText_t("*.*"));
    EXPECT_STREQ(table->m_pfnVEKPlug_GetName(), "velotrace veiwer plugin");
    EXPECT_STREQ(table->m_pfnVEKPlug_GetCommandList(), "About...;-;Configure...;UNLOAD...;LOAD...");
    // Drops the hooks and file types recorded so far, so that the sizes checked below count new
    // calls only.
    Console();

    table->m_pfnVEKPlug_Dispatch("About...", mins, maxs, false);
    ASSERT_EQ(mFake.mMessageBoxes.size(), 1u);
    EXPECT_EQ(mFake.mMessageBoxes[0].text, FakeText_t("velotrace viewer\n\nWritten by the vyrview developers"));
    EXPECT_EQ(mFake.mMessageBoxes[0].caption, FakeText_t("About"));
    EXPECT_EQ(Console(), "vyrview: Command \"About...\"\n");

    vyrrecord_t recording;
    recording.layout = VYR_V3_FIXED;
    recording.mapname = "cairn";
    recording.gravity = 700;
    recording.pmove_fixed = 1;
    recording.positions = {{0.5f, -0.25f, 100.0f}, {10.5f, -2.25f, 101.0f}, {20.5f, -4.25f, 102.0f}, {-8, 0, 64}};
    std::string path = mDir.File("trail.vyr_0.dat");
    ASSERT_TRUE(vyr_record_write(recording, path.c_str()));
    std::string basepath = mDir.Path() + "/";
    mFake.mProjectKeys["basepath"] = basepath;
    // The fake is given a pointer into path, which therefore has to live until the dialog has been
    // answered.
    mFake.mFileDialogAnswer = path.c_str();
    table->m_pfnVEKPlug_Dispatch("LOAD...", mins, maxs, false);
    ASSERT_EQ(mFake.mFileDialogs.size(), 1u);
    EXPECT_EQ(mFake.mFileDialogs[0].parent, &widget);
    EXPECT_EQ(mFake.mFileDialogs[0].path, FakeText_t(basepath));
    EXPECT_EQ(Console(), "vyrview: Command \"LOAD...\"\n"
                         "vyrview: basepath " + basepath + "\n"
                         "vyrview: filename " + path + "\n"
                         "vyrview: length 164\n"
                         "vyrview: loaded vyr_version 3\n"
                         "vyrview: looks like a fixed vyr v3\n" +
                             kDump);

    mFake.Redraw3D();
    std::vector<FakeGLCall_t> strip = {FakeGL("PushAttrib", 0x000FFFFF), FakeGL("Color4f", 0, {1.0f, 0.0f, 0.0f, 1.0f}),
                                       FakeGL("Begin", 3)};
    // One vertex per position, in the order of the recording, between a single Begin and End.
    for (const vyrposition_t& p : recording.positions)
        strip.push_back(FakeGL("Vertex3fv", 0, {p.x, p.y, p.z}));
    strip.push_back(FakeGL("End"));
    strip.push_back(FakeGL("PopAttrib"));
    ASSERT_EQ(WithoutPointers(mFake.mGL), strip);
    // Entries 0 to 2 are PushAttrib, Color4f and Begin, so the first vertex is entry 3.
    const char* first = static_cast<const char*>(mFake.mGL[3].pointer);
    // The vertices are passed as addresses inside the loaded recording, one node of 20 bytes
    // apart: 20, 40 and 60 bytes after the first.
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(mFake.mGL[3 + i].pointer, first + 20 * i);

    table->m_pfnVEKPlug_Dispatch("Configure...", mins, maxs, false);
    EXPECT_EQ(Console(), "vyrview: Command \"Configure...\"\n" + kDump);

    table->m_pfnVEKPlug_Dispatch("UNLOAD...", mins, maxs, false);
    EXPECT_EQ(Console(), "vyrview: Command \"UNLOAD...\"\n");
    mFake.Redraw3D();
    // Console cleared the calls of the first redraw, so an empty record means that this redraw
    // drew nothing after the unload.
    EXPECT_TRUE(mFake.mGL.empty());
    // The plugin's messages go to the host's console, so none of the commands may leave a line in
    // the server's log.
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(PluginModule, ShutdownLeavesNoSlotAndUnloadsIt)
{
    ASSERT_NE(LoadAndResolve(), nullptr);
    TakeLog();
    mServer->Shutdown();
    // Three descriptors are still in use: the two host tables that the plugin holds and the plugin
    // table that the host holds. Only the plugin came from a shared object, so there is one
    // dlclose.
    EXPECT_EQ(Masked(TakeLog()),
              Format("Vonex server core is shutting down\n"
                     "WARNING: ~CVonexClient 'host' has non-zero ref count for interface 'brontel' '*'\n"
                     "WARNING: ~CVonexClient 'host' has non-zero ref count for interface 'qgl' '*'\n"
                     "WARNING: ~CVonexClient '%s' has non-zero ref count for interface 'plugin' 'vyrview'\n"
                     "WARNING: ShutdownClient attempted on an active module 'host'\n"
                     "WARNING: ShutdownClient attempted on an active module '%s'\n"
                     "dlclose '%s'\n",
                     kInfo, kInfo, kInfo));
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(IsLoaded(kModule));
    EXPECT_EQ(mHost.GetAPICount(), 0);
}

class PluginVersion : public PluginModule, public testing::WithParamInterface<const char*>
{
};

TEST_P(PluginVersion, OtherThan3IsRefusedOnStandardOutput)
{
    // The entry function refuses the version on standard output, not through the server, whose log
    // has to stay empty.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Enumerate(GetParam()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("ERROR: vonex API version mismatch: should be '3', got '") + GetParam() + "'\n");
    EXPECT_EQ(TakeLog(), "");

    // The same loaded module is asked again, to show that a refusal does not keep a later call
    // with the right version from working.
    CVonexClient* client = Enumerate("3");
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->GetAPICount(), 3);
    EXPECT_STREQ(client->GetAPIDescriptor(0)->major_name, "plugin");
    EXPECT_STREQ(client->GetAPIDescriptor(1)->major_name, "brontel");
    EXPECT_STREQ(client->GetAPIDescriptor(2)->major_name, "qgl");
}

// "30", "3.0" and " 3" show that the whole text has to equal "3"; a comparison by prefix or by
// number would let some of them pass.
INSTANTIATE_TEST_SUITE_P(Versions, PluginVersion, testing::Values("2", "", "30", "3.0", " 3", "4"));

TEST_F(PluginModule, RequestForAnotherAPIIsRefused)
{
    mServer->Initialize(nullptr, CaptureLog);
    CVonexClient* client = Enumerate("3");
    ASSERT_NE(client, nullptr);
    TakeLog();
    _VEKFuncTable_1 wanted = {};
    APIDescriptor_t request = {};
    strcpy(request.major_name, "brontel");
    // The plugin has a "brontel" descriptor of its own, but as a requirement, and that must not be
    // taken for an offer.
    request.mType = VNX_REQUIRE;
    request.mpTable = &wanted;
    request.mSize = sizeof(wanted);
    EXPECT_FALSE(client->RequestAPI(&request));
    EXPECT_EQ(MaskDates(TakeLog()), Format("ERROR: RequestAPI( 'brontel' ) not found in '%s'\n", kInfo));
    // A refused request has to leave the caller's table as it was, here all zero.
    EXPECT_EQ(wanted.m_pfnSysPrintf, nullptr);
}

} // namespace
