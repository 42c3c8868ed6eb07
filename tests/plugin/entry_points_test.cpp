/*
 * Exercises the plugin's exported entry points against a recording fake host. VEKPlug_Init has to
 * run first: it links the renderer to g_vyr and hooks it into the host, after which a redraw shows
 * whatever vyr_load has put into that shared record.
 */
#include <string.h>

#include "plugin_fixture.h"

namespace
{

using PluginEntryPoints = CPluginTest;

TEST_F(PluginEntryPoints, NameAndCommandList)
{
    EXPECT_STREQ(VEKPlug_GetName(), "velotrace veiwer plugin");
    // Compares addresses, unlike the text check above.
    EXPECT_EQ(VEKPlug_GetName(), PLUGIN_NAME);
    EXPECT_STREQ(VEKPlug_GetCommandList(), "About...;-;Configure...;UNLOAD...;LOAD...");
    EXPECT_EQ(VEKPlug_GetCommandList(), PLUGIN_COMMANDS);
    EXPECT_STREQ(PLUGIN_ABOUT, "velotrace viewer\n\nWritten by the vyrview developers");
}

TEST_F(PluginEntryPoints, InitHooksTheRendererAndRegistersTheFileTypesInOrder)
{
    int app = 0;
    int widget = 0;
    // Cleared so that the check after the call shows that Init itself stored the widget.
    g_pMainWidget = nullptr;

    const char* name = VEKPlug_Init(&app, &widget);

    EXPECT_EQ(name, PLUGIN_NAME);
    EXPECT_EQ(g_pMainWidget, &widget);
    EXPECT_EQ(render.m_pvyr, &g_vyr);
    std::vector<FakeGLCall_t> hooks = {
        FakeGL("HookGL2DWindow", 0, {}, static_cast<IGL2DWindow*>(&render)),
        FakeGL("HookGL3DWindow", 0, {}, static_cast<IGL3DWindow*>(&render)),
    };
    EXPECT_EQ(mHost.mGL, hooks);
    ASSERT_EQ(mHost.mFileTypes.size(), 2u);
    const FakeFileType_t& first = mHost.mFileTypes[0];
    EXPECT_EQ(first.key, FakeText_t("vyrview"));
    EXPECT_EQ(first.name, FakeText_t("vyr files"));
    EXPECT_EQ(first.pattern, FakeText_t("*.vyr_*.dat"));
    // The fetch count goes from 1 here to 2 for the second type, so the registry is fetched again
    // for each registration.
    EXPECT_EQ(first.fetches, 1);
    const FakeFileType_t& second = mHost.mFileTypes[1];
    EXPECT_EQ(second.key, FakeText_t("vyrview"));
    EXPECT_EQ(second.name, FakeText_t("all files"));
    EXPECT_EQ(second.pattern, FakeText_t("*.*"));
    EXPECT_EQ(second.fetches, 2);
    EXPECT_EQ(mHost.mRegistryFetches, 2);
    EXPECT_TRUE(mHost.mConsole.empty());
    EXPECT_TRUE(mHost.mMessageBoxes.empty());
    EXPECT_TRUE(mHost.mFileDialogs.empty());
}

TEST_F(PluginEntryPoints, InitializedRendererDrawsWhatTheRecordHolds)
{
    VEKPlug_Init(nullptr, nullptr);
    ASSERT_TRUE(vyr_load(&g_vyr, Write(Recording(VYR_V2, 3)).c_str(), Console()));
    mHost.ClearCalls();

    mHost.Redraw3D();

    ASSERT_EQ(mHost.mGL.size(), 3u + 3u + 2u);
    // Index 3 is the fourth call; its pointer lies 4 bytes into the first node, which starts after
    // the 76-byte version 2 header, so drawing reads the record's own buffer.
    EXPECT_EQ(mHost.mGL[3].pointer, g_vyr.buf + 76 + 4);
}

} // namespace
