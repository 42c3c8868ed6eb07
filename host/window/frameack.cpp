/*
 * Answers a frame request, received as an X client message, by setting a window property. Attach
 * comes first: without an X11 window Note takes no request. Shown then has nothing to answer.
 */
#include "frameack.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

void CFrameAck::Attach(SDL_Window* pWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    mpDisplay = info.info.x11.display;
    mWindow = info.info.x11.window;
    mRequestType = XInternAtom(mpDisplay, "_VEKHOST_FRAME_REQUEST", False);
    mProperty = XInternAtom(mpDisplay, "_VEKHOST_FRAME", False);
}

bool CFrameAck::Note(const SDL_SysWMmsg& message)
{
    if (!mpDisplay || message.subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& event = message.msg.x11.event;
    if (event.type != ClientMessage || event.xclient.message_type != mRequestType || event.xclient.format != 32)
        return false;
    // A newer request replaces one not yet answered; 0 stands for none.
    mRequest = event.xclient.data.l[0];
    return true;
}

void CFrameAck::Shown(int width, int height)
{
    if (!mRequest)
        return;
    // Xlib reads format 32 data as an array of long, even where a long has 64 bits.
    long shown[3] = {mRequest, width, height};
    XChangeProperty(mpDisplay, mWindow, mProperty, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(shown), 3);
    XFlush(mpDisplay);
    mRequest = 0;
}
