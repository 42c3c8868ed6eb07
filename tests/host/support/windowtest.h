#ifndef VEKHOST_TEST_WINDOWTEST_H
#define VEKHOST_TEST_WINDOWTEST_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bgprocess.h"
#include "temp_dir.h"
#include "xserver.h"

// Runs xdotool with the arguments: true when it succeeded.
bool Xdotool(const std::vector<std::string>& args);

// The test's X server has no session bus: without this, SDL's D-Bus library
// forks a child of vekhost to start one, which valgrind then reports on.
void SetNoSessionBus();

// A window test's fixture: one X server of its own for the suite, each test
// skipped with the reason when Xvfb or xdotool is missing, and the vekhost
// whose window the test drives.
class CWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Starts vekhost with argv, waits for its view window and gives it the
    // keyboard.
    CBackgroundProcess& StartWindow(const std::vector<std::string>& argv);
    // Types the keys into the window, 50 ms apart.
    void Keys(const std::vector<std::string>& keys);
    // The window's picture once the frame drawn after every input sent so
    // far is on the screen; a failure of the test when the window does not
    // say so in time. width and height, when given, take the frame's size.
    CImage Frame(int* width = nullptr, int* height = nullptr);

    static CXServer* s_pServer;
    static std::string s_skip;
    std::unique_ptr<CBackgroundProcess> mpVekhost;
    XWindowId mWindow = 0;
    CTempDir mDir;
};

#endif
