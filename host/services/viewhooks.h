#ifndef VEKHOST_VIEWHOOKS_H
#define VEKHOST_VIEWHOOKS_H

#include <stddef.h>

#include <vector>

#include "igl.h"

// Windows hooked into one kind of view. The host takes a reference on each
// hook and gives it back on unhook or when it drops its hooks.
template <typename Window>
class CHookList
{
public:
    void Hook(Window* pWindow)
    {
        pWindow->IncRef();
        mWindows.push_back(pWindow);
    }
    // False when the window is not hooked.
    bool Unhook(Window* pWindow)
    {
        for (size_t i = 0; i < mWindows.size(); i++)
            if (mWindows[i] == pWindow)
            {
                mWindows.erase(mWindows.begin() + i);
                pWindow->DecRef();
                return true;
            }
        return false;
    }
    void DropAll()
    {
        std::vector<Window*> windows;
        windows.swap(mWindows);
        for (Window* pWindow : windows)
            pWindow->DecRef();
    }
    // Calls f on each hooked window; a window may unhook itself meanwhile.
    template <typename F>
    void ForEach(F f)
    {
        for (size_t i = 0; i < mWindows.size(); i++)
            f(mWindows[i]);
    }
    size_t Count() const { return mWindows.size(); }

private:
    std::vector<Window*> mWindows;
};

struct CViewHooks
{
    CHookList<IGL2DWindow> windows2D;
    CHookList<IGL3DWindow> windows3D;

    void DropAll();
};

extern CViewHooks g_ViewHooks;

// The GL table's four hook entries.
void HostHookGL2DWindow(IGL2DWindow* pWindow);
void HostUnHookGL2DWindow(IGL2DWindow* pWindow);
void HostHookGL3DWindow(IGL3DWindow* pWindow);
void HostUnHookGL3DWindow(IGL3DWindow* pWindow);

#endif
