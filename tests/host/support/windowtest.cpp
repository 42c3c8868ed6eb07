/*
 * Gives window tests a shared X server and a way to drive vekhost's window. The suite's setup
 * starts the server and points the environment at it, which the programs started later inherit.
 * Whatever stops the setup lands in s_skip, and a non-empty s_skip makes each test skip itself. A
 * test calls StartWindow first, because Frame works on the window id it stores.
 */
#include "windowtest.h"

#include <stdlib.h>

#include "process.h"

CXServer* CWindowTest::s_pServer = nullptr;
std::string CWindowTest::s_skip;

bool Xdotool(const std::vector<std::string>& args)
{
    static const std::string xdotool = FindProgram("xdotool");
    std::vector<std::string> argv = {xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv).status == 0;
}

void SetNoSessionBus()
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void CWindowTest::SetUpTestSuite()
{
    if (FindProgram("xdotool").empty())
    {
        s_skip = "xdotool is not installed (scripts/install-deps installs it)";
        return;
    }
    s_pServer = new CXServer;
    if (!s_pServer->Start(s_skip))
        return;
    setenv("DISPLAY", s_pServer->Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    SetNoSessionBus();
}

void CWindowTest::TearDownTestSuite()
{
    delete s_pServer;
    s_pServer = nullptr;
    unsetenv("DISPLAY");
}

void CWindowTest::SetUp()
{
    if (!s_skip.empty())
        GTEST_SKIP() << "no X server for the window tests: " << s_skip;
}

CBackgroundProcess& CWindowTest::StartWindow(const std::vector<std::string>& argv)
{
    mpVekhost.reset(new CBackgroundProcess(argv));
    // Stays 0 when no window shows up in time; no failure is recorded here.
    mWindow = s_pServer->WaitForWindow("vekhost view");
    if (mWindow)
        Xdotool({"windowfocus", "--sync", std::to_string(mWindow)});
    return *mpVekhost;
}

void CWindowTest::Keys(const std::vector<std::string>& keys)
{
    std::vector<std::string> args = {"key", "--delay", "50"};
    args.insert(args.end(), keys.begin(), keys.end());
    ASSERT_TRUE(Xdotool(args));
}

// Failures are recorded with ADD_FAILURE because gtest's ASSERT macros return nothing and cannot
// be used in a function that returns a picture.
CImage CWindowTest::Frame(int* width, int* height)
{
    CImage image;
    int w = 0, h = 0;
    if (!s_pServer->WaitForFrame(mWindow, w, h))
        ADD_FAILURE() << "the window did not show the frame asked for";
    else if (!s_pServer->Capture(mWindow, image))
        ADD_FAILURE() << "the window's picture could not be taken";
    if (width)
        *width = w;
    if (height)
        *height = h;
    return image;
}
