#ifndef VEKHOST_VIEWPROXIES_H
#define VEKHOST_VIEWPROXIES_H

#include <string>
#include <vector>

#include "igl.h"

class CWindowProxy;

// The plugin's view hooks as the validator sees them. Each window a plugin
// hooks is put into the host's views behind a proxy, which counts the
// host's references, checks before every call that the window still exists
// (its virtual table is where it was), has its drawing watched by the GL
// check, and names the step for a crash report.
class CViewProxies
{
public:
    ~CViewProxies();

    void Hook(IGL2DWindow* pWindow);
    void Unhook(IGL2DWindow* pWindow);
    void Hook(IGL3DWindow* pWindow);
    void Unhook(IGL3DWindow* pWindow);

    // After the host dropped its hooks: every proxy has given its
    // references back.
    void Dropped();
    // Checks that every hooked window still exists; false when one is gone.
    bool CheckAlive();
    // Forgets the proxies, once the module is unloaded.
    void Clear();

    // Each problem once: hooks of null, unhooks of windows that are not
    // hooked, windows destroyed while hooked, references not in pairs.
    std::vector<std::string> Problems() const;
    // "2D window 1 and 3D window 1", or "no window".
    std::string Hooked() const;

private:
    friend class CWindowProxy;
    void Note(const std::string& problem);
    CWindowProxy* FindHooked(const void* pWindow, bool is3D);
    // Hooks a new proxy for the window into the host's views, or unhooks
    // the one hooked for it.
    template <typename TProxy, typename TWindow>
    void HookProxy(TWindow* pWindow, bool is3D, void (*hostHook)(TWindow*));
    template <typename TProxy, typename TWindow>
    void UnhookProxy(TWindow* pWindow, bool is3D, void (*hostUnhook)(TWindow*));

    std::vector<CWindowProxy*> mProxies;
    std::vector<std::string> mProblems;
    int mCounts[2] = {0, 0};
};

extern CViewProxies g_ViewProxies;

// The GL table's four hook entries as the validator hands them out.
void ValidatorHookGL2DWindow(IGL2DWindow* pWindow);
void ValidatorUnHookGL2DWindow(IGL2DWindow* pWindow);
void ValidatorHookGL3DWindow(IGL3DWindow* pWindow);
void ValidatorUnHookGL3DWindow(IGL3DWindow* pWindow);

#endif
