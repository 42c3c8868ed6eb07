#ifndef VEKHOST_FRAMEACK_H
#define VEKHOST_FRAMEACK_H

#include <SDL_syswm.h>

struct SDL_Window;

// Tells whoever drives the window (a test, a screenshot script) that a frame
// it asked for is on the screen. It sends the window a client message of
// type _VEKHOST_FRAME_REQUEST carrying a number in its first long, after
// its input; the window sets its _VEKHOST_FRAME property (three CARDINALs:
// that number, then the frame's width and height) once the first frame
// drawn after that input, at the window's real size, has been shown. The
// X server keeps each client's requests and events in order, so the
// property follows the frame's pixels.
class CFrameAck
{
public:
    // Finds the window's X connection; without X (Wayland) nothing is told.
    void Attach(SDL_Window* pWindow);
    // Takes a request out of an X event; true when it was one.
    bool Note(const SDL_SysWMmsg& message);
    bool Pending() const { return mRequest != 0; }
    // Tells the asker of a pending request that this frame is shown.
    void Shown(int width, int height);

private:
    Display* mpDisplay = nullptr;
    Window mWindow = 0;
    Atom mRequestType = 0;
    Atom mProperty = 0;
    long mRequest = 0;
};

#endif
