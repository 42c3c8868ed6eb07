/*
 * Drives CSessionCore against a fake plugin whose table entries record in g_seen what they were
 * called with. A command goes from the core through the plugin's table to the fake Dispatch, which
 * opens a file dialog if the command ends in "..." and stores what came back. The tests then
 * compare these records with the answer they had set up. Records and pending answer are both
 * global, so the fixture resets them before each test.
 */
#include "session/sessioncore.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gl/views.h"
#include "services/filedialog.h"

namespace
{

// What the fake plugin's entries were called with.
struct CSeen
{
    std::vector<std::string> commands;
    // What each command's file dialog returned ("(cancelled)" for none).
    std::vector<std::string> chosen;
    // Six floats a dispatch: the three of vMin, then the three of vMax.
    std::vector<float> bounds;
    std::vector<bool> singleBrush;
    std::vector<void*> apps;
    std::vector<void*> widgets;
    bool throwing = false;
};

// Global because the table's entries are plain function pointers, with no argument to carry a
// fixture.
CSeen g_seen;

const char* Init(void* hApp, void* pMainWidget)
{
    g_seen.apps.push_back(hApp);
    g_seen.widgets.push_back(pMainWidget);
    return "fake";
}

const char* Name()
{
    return "fake";
}

const char* Commands()
{
    return "LOAD...;-;About...";
}

// A command ending in "..." opens the file dialog once, as "LOAD..." does;
// a throwing one throws first.
void Dispatch(const char* command, vec_t* vMin, vec_t* vMax, bool bSingleBrush)
{
    g_seen.commands.push_back(command);
    g_seen.bounds.insert(g_seen.bounds.end(), vMin, vMin + 3);
    g_seen.bounds.insert(g_seen.bounds.end(), vMax, vMax + 3);
    g_seen.singleBrush.push_back(bSingleBrush);
    if (g_seen.throwing)
        throw std::runtime_error("fake command fails");
    std::string text = command;
    // The length is tested first: for a shorter text size() - 3 would wrap round and compare would
    // throw std::out_of_range.
    if (text.size() < 3 || text.compare(text.size() - 3, 3, "...") != 0)
        return;
    const char* chosen = HostFileDialog(nullptr, 0, "Open", nullptr, "fake");
    g_seen.chosen.push_back(chosen ? chosen : "(cancelled)");
}

_VEKPluginTable g_table = {sizeof(_VEKPluginTable), Init, Name, Commands, Dispatch};

class SessionCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_seen = CSeen();
        g_FileDialog.Answer(nullptr);
    }

    // The next dialog's answer, taken by a command that dialogs.
    std::string NextDialog()
    {
        // The command must end in "...", or no dialog opens and back() gives an older answer, or
        // none at all.
        mCore.Dispatch(mPlugin, "About...");
        return g_seen.chosen.back();
    }

    // Declared before mCore, which is constructed from it; members are built in this order.
    CEditorViews mViews{64, 64, nullptr};
    CSessionCore mCore{mViews};
    CLoadedPlugin mPlugin = {"fake", &g_table};
};

TEST_F(SessionCoreTest, DispatchesTheCommandAsTheMenuDoesWithNoSelection)
{
    mCore.Dispatch(mPlugin, "About...");
    mCore.Dispatch(mPlugin, "LOAD...");
    EXPECT_EQ((std::vector<std::string>{"About...", "LOAD..."}), g_seen.commands);
    // Two dispatches of six floats each make the 12 zeros.
    EXPECT_EQ(std::vector<float>(12, 0.0f), g_seen.bounds);
    EXPECT_EQ((std::vector<bool>{false, false}), g_seen.singleBrush);
}

TEST_F(SessionCoreTest, TheAnsweredCommandsDialogTakesTheAnswerAndNoLaterOne)
{
    mCore.DispatchWithAnswer(mPlugin, "LOAD...", "path/to/trail.vyr");
    EXPECT_EQ("path/to/trail.vyr", g_seen.chosen.back());
    EXPECT_EQ("(cancelled)", NextDialog());
    // A command that opens no dialog leaves its answer to none.
    mCore.DispatchWithAnswer(mPlugin, "Greet", "path/to/trail.vyr");
    EXPECT_EQ("(cancelled)", NextDialog());
}

TEST_F(SessionCoreTest, AnAnswerIsWithdrawnWhenTheCommandThrows)
{
    g_seen.throwing = true;
    // The fake throws before it reaches its dialog, so the answer is still untaken when the
    // exception leaves the command.
    EXPECT_THROW(mCore.DispatchWithAnswer(mPlugin, "LOAD...", "path/to/trail.vyr"), std::runtime_error);
    g_seen.throwing = false;
    EXPECT_EQ("(cancelled)", NextDialog());
}

TEST_F(SessionCoreTest, AnAnswerGivenAheadIsTakenByTheNextCommandsDialogOnly)
{
    mCore.AnswerNextDialog("path/to/trail.vyr");
    EXPECT_EQ("path/to/trail.vyr", NextDialog());
    EXPECT_EQ("(cancelled)", NextDialog());
    mCore.AnswerNextDialog("path/to/trail.vyr");
    // Null takes back the answer given just before.
    mCore.AnswerNextDialog(nullptr);
    EXPECT_EQ("(cancelled)", NextDialog());
}

TEST_F(SessionCoreTest, EveryPluginIsInitialisedWithTheSameApplicationAndMainWindow)
{
    mCore.Init(mPlugin);
    mCore.Init(mPlugin);
    ASSERT_EQ(2u, g_seen.apps.size());
    EXPECT_NE(nullptr, g_seen.apps[0]);
    EXPECT_NE(nullptr, g_seen.widgets[0]);
    EXPECT_NE(g_seen.apps[0], g_seen.widgets[0]);
    EXPECT_EQ(g_seen.apps[0], g_seen.apps[1]);
    EXPECT_EQ(g_seen.widgets[0], g_seen.widgets[1]);
}

TEST_F(SessionCoreTest, TheCommandListIsSplitIntoItsItems)
{
    EXPECT_EQ((std::vector<std::string>{"LOAD...", "-", "About..."}), mCore.CommandList(mPlugin));
}

} // namespace
