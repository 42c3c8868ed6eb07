#ifndef VEKHOST_TEST_XSERVER_H
#define VEKHOST_TEST_XSERVER_H

#include <sys/types.h>

#include <string>

#include "pngread.h"

typedef struct _XDisplay Display;
typedef unsigned long XWindowId;

// An X server of the test's own (Xvfb on a display number it picks free,
// 1280x1024, 24-bit), and a connection to it for finding windows, taking
// their pictures and dropping files on them as a file manager does.
class CXServer
{
public:
    CXServer() = default;
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;
    ~CXServer();

    // False with a reason when Xvfb is missing or does not come up.
    bool Start(std::string& error);
    // ":N", for DISPLAY.
    const std::string& Name() const { return mName; }

    // The top-level window whose title starts with prefix, waiting for it;
    // 0 after the timeout.
    XWindowId WaitForWindow(const std::string& prefix, int timeoutMs = 20000);
    std::string Title(XWindowId window);
    // The window's content as it is on the screen.
    bool Capture(XWindowId window, CImage& image);
    // Asks vekhost's window to say when the first frame drawn after every
    // input sent so far is on the screen, and waits for it to say so: false
    // after the timeout. width and height are the frame's size.
    bool WaitForFrame(XWindowId window, int& width, int& height, int timeoutMs = 20000);
    // Resizes window as a window manager would that gives it another size
    // than the one asked: a request for askedW x askedH is answered with
    // givenW x givenH. False when the request did not come.
    bool ResizeGranting(XWindowId window, int askedW, int askedH, int givenW, int givenH, int timeoutMs = 10000);
    // The window's size on the server.
    bool Size(XWindowId window, int& width, int& height);
    // Drags path from a window of the test's and drops it on window (the
    // XDND protocol, as SDL takes it): false when the window did not take it.
    bool DropFile(XWindowId window, const std::string& path, int timeoutMs = 10000);
    // The same with a uri-list as it is, one URI a line ending in CR LF.
    bool DropUris(XWindowId window, const std::string& uris, int timeoutMs = 10000);

private:
    pid_t mPid = -1;
    Display* mpDisplay = nullptr;
    long mFrameRequest = 0;
    std::string mName;
};

// Where a program is found on PATH, or "".
std::string FindProgram(const std::string& name);

#endif
