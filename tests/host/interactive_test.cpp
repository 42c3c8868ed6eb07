// The interactive menu, driven through a pseudo-terminal as a user would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pngread.h"
#include "ptyprocess.h"
#include "vekhost_run.h"

namespace
{

const char* const PROMPT = "vekhost> ";

// The lines end in \r\n because they are matched as the pseudo-terminal delivers them, while the
// tests send a bare \n. The separator takes no number, so LOAD... is picked with 4, not 5.
const char* const MENU = "velotrace veiwer plugin\r\n"
                         "   1 About...\r\n"
                         "     ---\r\n"
                         "   2 Configure...\r\n"
                         "   3 UNLOAD...\r\n"
                         "   4 LOAD...\r\n"
                         "   d draw the views   ? this menu   q quit\r\n";

const char* const DIALOG = "Load Velotrace file [vyr files (*.vyr_*.dat), all files (*.*)] (empty to cancel): ";

class InteractiveTest : public testing::Test
{
protected:
    // Arguments in extra follow the fixed ones. The returned reference points into mProcess, so it
    // is good only until mProcess is reset or the fixture ends.
    CPtyProcess& Start(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> argv = {VEKHOST_PATH, "-q", "-m", VYRVIEW_MODULE_DIR};
        argv.insert(argv.end(), extra.begin(), extra.end());
        mProcess.reset(new CPtyProcess(argv));
        return *mProcess;
    }

    // Members are destroyed in reverse order, so mProcess goes before the directory that holds its
    // recording and picture.
    CTempDir mDir;
    std::unique_ptr<CPtyProcess> mProcess;
};

TEST_F(InteractiveTest, ShowsTheMenuAndEndsAtTheEndOfInput)
{
    CPtyProcess& vekhost = Start();
    ASSERT_TRUE(vekhost.Started());
    // Joining the two strings also checks that nothing is printed between the menu and the prompt.
    ASSERT_TRUE(vekhost.WaitFor(std::string(MENU) + PROMPT)) << vekhost.Output();
    EXPECT_EQ(0, vekhost.EndInput());
}

TEST_F(InteractiveTest, RunsTheCommandPickedByNumberOrByName)
{
    CPtyProcess& vekhost = Start();
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("2\n");
    EXPECT_TRUE(vekhost.WaitFor("vyrview: Command \"Configure...\"\r\nvyrview: vyr info\r\n")) << vekhost.Output();
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("About...\n");
    EXPECT_TRUE(vekhost.WaitFor("vyrview: Command \"About...\"\r\n[About]\r\nvelotrace viewer\r\n")) << vekhost.Output();
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    // The menu's numbers stop at 4, so 9 is refused by a message, and the prompt must come back
    // afterwards.
    vekhost.Send("9\n");
    EXPECT_TRUE(vekhost.WaitFor("no such item '9' (? shows the menu)\r\n")) << vekhost.Output();
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("?\n");
    EXPECT_TRUE(vekhost.WaitFor(std::string(MENU) + PROMPT)) << vekhost.Output();
    vekhost.Send("q\n");
    EXPECT_EQ(0, vekhost.EndInput());
}

TEST_F(InteractiveTest, AsksForTheFileWhenTheCommandOpensTheDialog)
{
    std::string recording = WriteRecording(mDir, "run.vyr_2.dat", VYR_V2, {{0, 0, 0}, {1, 1, 1}});
    CPtyProcess& vekhost = Start();
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("4\n");
    ASSERT_TRUE(vekhost.WaitFor(DIALOG)) << vekhost.Output();
    vekhost.Send(recording + "\n");
    // The 116 belongs to this two-point recording, so a change to the points may change it too.
    EXPECT_TRUE(vekhost.WaitFor("vyrview: filename " + recording + "\r\nvyrview: length 116\r\n")) << vekhost.Output();
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("4\n");
    ASSERT_TRUE(vekhost.WaitFor(DIALOG));
    // An empty line cancels: the plugin gets a null filename and reports a failed open, yet the
    // run still ends with 0.
    vekhost.Send("\n");
    EXPECT_TRUE(vekhost.WaitFor("vyrview: filename (null)\r\nvyrview: fopen failed\r\n")) << vekhost.Output();
    EXPECT_EQ(0, vekhost.EndInput());
}

TEST_F(InteractiveTest, EndOfInputInTheDialogCancelsItAndQuits)
{
    CPtyProcess& vekhost = Start();
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("LOAD...\n");
    ASSERT_TRUE(vekhost.WaitFor(DIALOG));
    // Input ends here with the question unanswered, and the plugin must see the same null filename
    // as after an empty line.
    EXPECT_EQ(0, vekhost.EndInput());
    EXPECT_THAT(vekhost.Output(), testing::HasSubstr("vyrview: filename (null)\r\n"));
}

TEST_F(InteractiveTest, RendersAfterQuitting)
{
    std::string recording = WriteRecording(mDir, "run.vyr_2.dat", VYR_V2, {{0, 0, 0}, {100, 50, 20}});
    std::string picture = mDir.File("view.png");
    CPtyProcess& vekhost = Start({"--size", "160x120", "-o", picture});
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("4\n");
    ASSERT_TRUE(vekhost.WaitFor(DIALOG));
    vekhost.Send(recording + "\n");
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    vekhost.Send("d\n");
    ASSERT_TRUE(vekhost.WaitFor(PROMPT));
    EXPECT_EQ(0, vekhost.EndInput());
    CImage image;
    // The picture is read only after EndInput has returned, as drawing is expected once the menu
    // has quit.
    ASSERT_TRUE(ReadPng(picture, image));
    EXPECT_GT(FindRed(image).count, 0u);
}

// The title is the plugin's text: on a terminal its control characters are
// shown escaped, not acted on.
TEST_F(InteractiveTest, EscapesTheDialogTitleOnTheTerminal)
{
    // Start always passes VYRVIEW_MODULE_DIR, so this test builds its own command line to load the
    // fixture module instead.
    mProcess.reset(new CPtyProcess({VEKHOST_PATH, "-q", "-m", std::string(FIXTURE_MODULE_DIR) + "/dialog"}));
    CPtyProcess& vekhost = *mProcess;
    ASSERT_TRUE(vekhost.WaitFor(PROMPT)) << vekhost.Output();
    vekhost.Send("Open...\n");
    // The doubled backslashes make this match a visible backslash followed by x1b, four printed
    // characters, not the ESC byte.
    EXPECT_TRUE(vekhost.WaitFor("Open\\x1b]0;PWNED\\x07\\x1b[2J map\\u009b2J\\x9b (empty to cancel): "))
        << vekhost.Output();
    vekhost.Send("\n");
    EXPECT_TRUE(vekhost.WaitFor("dialog: gave nothing\r\n")) << vekhost.Output();
    EXPECT_EQ(0, vekhost.EndInput());
    // This searches the output after the run has ended, so a raw ESC in it fails the test even
    // outside the title.
    EXPECT_EQ(std::string::npos, vekhost.Output().find('\x1b')) << vekhost.Output();
}

} // namespace
