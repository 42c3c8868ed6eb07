/*
 * Puts a proxy between the host's views and each window a plugin hooks, so that the host's calls
 * on the window can be watched. The hook functions at the end pass the window to g_ViewProxies,
 * which hooks a new proxy into the host in its place. IncRef, DecRef and draw calls then reach the
 * proxy, which tests that the window still exists before passing them on. A proxy stays in the
 * list after its unhook, so that its reference counts can be compared, until Clear deletes it.
 * Problems met on the way are collected as text for the caller to fetch.
 */
#include "viewproxies.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "checkcontext.h"
#include "glcheck.h"
#include "services/viewhooks.h"
#include "validatorclient.h"

#include "sanitizer.h"
#ifdef VALIDATE_ASAN
#include <sanitizer/asan_interface.h>
#endif

CViewProxies g_ViewProxies;

namespace
{

// Indexed by VIEWTYPE, so the order must follow that enum from YZ to XY.
const char* const VIEW_NAMES[3] = {"YZ", "XZ", "XY"};

std::string Address(const void* p)
{
    char text[32];
    snprintf(text, sizeof text, "%p", p);
    return text;
}

void SetStep(const std::string& step)
{
    // Hooks may also run while no check is current; the step is then dropped.
    if (CurrentCheck())
        CurrentCheck()->Step(step);
}

} // namespace

// Shared by both kinds of proxy: the window behind it, its number among the
// windows of its kind, and the host's references passed on.
class CWindowProxy
{
public:
    CWindowProxy(void* pWindow, bool is3D, int number) : mpWindow(pWindow), mbIs3D(is3D), mNumber(number)
    {
        // An object with virtual functions starts with the pointer to its virtual table on this
        // platform. Its value now is what StillThere compares with later, so the window must be
        // alive here.
        memcpy(&mpVtable, pWindow, sizeof mpVtable);
    }
    // Virtual because Clear deletes both kinds of proxy through this base.
    virtual ~CWindowProxy() {}

    const void* Window() const { return mpWindow; }
    bool Is3D() const { return mbIs3D; }
    bool IsHooked() const { return mbHooked; }
    void SetHooked(bool hooked) { mbHooked = hooked; }
    int IncRefs() const { return mIncRefs; }
    int DecRefs() const { return mDecRefs; }
    std::string Label() const { return std::string(mbIs3D ? "3D" : "2D") + " window " + std::to_string(mNumber); }

    // Whether the window is still the object that was hooked; once it is
    // found gone, nothing of it is called again.
    bool Alive()
    {
        // Death is final: the problem is noted once, and memory that may since belong to something
        // else is not looked at again.
        if (mbDead)
            return false;
        mbDead = !StillThere();
        if (mbDead)
            g_ViewProxies.Note(Label() + " was destroyed while the host still held a reference to it: its reference count "
                               "was released more often than taken (an over-release); count the plugin's own "
                               "reference and let only the host's DecRef give back the host's");
        return !mbDead;
    }

protected:
    // Before each call the host makes: false when the window is gone.
    bool Prepare(const std::string& step)
    {
        if (!Alive())
            return false;
        // Set just before the call, so a crash inside it is reported as, for example, "Draw3D of
        // 3D window 1".
        SetStep(step + " of " + Label());
        return true;
    }
    void CountIncRef() { mIncRefs++; }
    void CountDecRef() { mDecRefs++; }

private:
    bool StillThere() const
    {
#ifdef VALIDATE_ASAN
        // Under AddressSanitizer freed memory is poisoned, and reading it would itself be
        // reported, so this is asked before the read below.
        if (__asan_address_is_poisoned(mpWindow))
            return false;
#endif
        void* pVtable;
        memcpy(&pVtable, mpWindow, sizeof pVtable);
        return pVtable == mpVtable;
    }

    void* mpWindow;
    void* mpVtable;
    bool mbIs3D;
    int mNumber;
    // Starts true because a proxy is made only while hooking its window.
    bool mbHooked = true;
    bool mbDead = false;
    int mIncRefs = 0;
    int mDecRefs = 0;
};

namespace
{

// A proxy for one kind of window: the host's references go through to the
// window while it exists.
template <typename TWindow>
class CProxyOf : public TWindow, public CWindowProxy
{
public:
    CProxyOf(TWindow* pWindow, bool is3D, int number) : CWindowProxy(pWindow, is3D, number), mpReal(pWindow) {}

    void IncRef() override
    {
        if (Prepare("IncRef"))
            mpReal->IncRef();
        // Counted even when the window is gone, so the host's calls still pair up. With one IncRef
        // before the window dies and one DecRef after, the counts are 1 and 1, and only the
        // destruction is reported.
        CountIncRef();
    }
    void DecRef() override
    {
        // This call may destroy the window, but not the proxy, which belongs to the list in
        // CViewProxies; the counting afterwards touches only the proxy.
        if (Prepare("the host's DecRef"))
            mpReal->DecRef();
        CountDecRef();
    }

protected:
    // Runs draw on the window under the GL check, unless the window is gone.
    template <typename F>
    void Draw(const std::string& call, F draw)
    {
        // Leaves before BeginWindow, so the GL check is not opened for a window that cannot be
        // drawn.
        if (!Prepare(call))
            return;
        g_GLCheck.BeginWindow(call + " of " + Label());
        draw(mpReal);
        g_GLCheck.EndWindow();
    }

private:
    TWindow* mpReal;
};

class C2DProxy final : public CProxyOf<IGL2DWindow>
{
public:
    C2DProxy(IGL2DWindow* pWindow, int number) : CProxyOf(pWindow, false, number) {}

    void Draw2D(VIEWTYPE vt) override
    {
        // A view type outside the three names is shown as "?" instead of reading past the array,
        // and is still passed on to the window unchanged.
        std::string call = std::string("Draw2D(") + (vt >= YZ && vt <= XY ? VIEW_NAMES[vt] : "?") + ")";
        Draw(call, [vt](IGL2DWindow* pWindow) { pWindow->Draw2D(vt); });
    }
};

class C3DProxy final : public CProxyOf<IGL3DWindow>
{
public:
    C3DProxy(IGL3DWindow* pWindow, int number) : CProxyOf(pWindow, true, number) {}

    void Draw3D() override
    {
        Draw("Draw3D", [](IGL3DWindow* pWindow) { pWindow->Draw3D(); });
    }
};

} // namespace

CViewProxies::~CViewProxies()
{
    Clear();
}

// Compares the whole text. Labels carry the window's number, so the same fault in two windows
// gives two entries.
void CViewProxies::Note(const std::string& problem)
{
    if (std::find(mProblems.begin(), mProblems.end(), problem) == mProblems.end())
        mProblems.push_back(problem);
}

// An unhooked proxy for the same address may still be in the list, so the hooked state has to
// match as well as the address and the kind.
CWindowProxy* CViewProxies::FindHooked(const void* pWindow, bool is3D)
{
    for (CWindowProxy* pProxy : mProxies)
        if (pProxy->Window() == pWindow && pProxy->Is3D() == is3D && pProxy->IsHooked())
            return pProxy;
    return nullptr;
}

template <typename TProxy, typename TWindow>
void CViewProxies::HookProxy(TWindow* pWindow, bool is3D, void (*hostHook)(TWindow*))
{
    const char* kind = is3D ? "3D" : "2D";
    if (!pWindow)
    {
        Note(std::string("HookGL") + kind + "Window was called with a null window");
        return;
    }
    // is3D picks the counter, 0 for 2D and 1 for 3D, and numbering starts at 1. A window hooked
    // twice gets two proxies, and an unhook takes the older one first.
    TProxy* pProxy = new TProxy(pWindow, ++mCounts[is3D]);
    // The list owns the proxy while the host holds a plain pointer to it, so it may be deleted
    // only after the host has let go.
    mProxies.push_back(pProxy);
    hostHook(pProxy);
}

template <typename TProxy, typename TWindow>
void CViewProxies::UnhookProxy(TWindow* pWindow, bool is3D, void (*hostUnhook)(TWindow*))
{
    CWindowProxy* pProxy = FindHooked(pWindow, is3D);
    if (!pProxy)
    {
        Note(std::string("UnHookGL") + (is3D ? "3D" : "2D") + "Window was called with a window that is not hooked (" +
             Address(pWindow) + ")");
        return;
    }
    // Marked before the host lets go, because the DecRef that follows may rightly destroy the
    // window, and CheckAlive must no longer expect it to exist.
    pProxy->SetHooked(false);
    // The cast fits because FindHooked matched the kind, and each kind has just one proxy class.
    hostUnhook(static_cast<TProxy*>(pProxy));
}

void CViewProxies::Hook(IGL2DWindow* pWindow)
{
    HookProxy<C2DProxy>(pWindow, false, HostHookGL2DWindow);
}

void CViewProxies::Hook(IGL3DWindow* pWindow)
{
    HookProxy<C3DProxy>(pWindow, true, HostHookGL3DWindow);
}

void CViewProxies::Unhook(IGL2DWindow* pWindow)
{
    UnhookProxy<C2DProxy>(pWindow, false, HostUnHookGL2DWindow);
}

void CViewProxies::Unhook(IGL3DWindow* pWindow)
{
    UnhookProxy<C3DProxy>(pWindow, true, HostUnHookGL3DWindow);
}

// From here on CheckAlive passes over these windows, and Problems starts comparing their reference
// counts.
void CViewProxies::Dropped()
{
    for (CWindowProxy* pProxy : mProxies)
        pProxy->SetHooked(false);
}

bool CViewProxies::CheckAlive()
{
    bool alive = true;
    // Goes on after the first window found gone, so that each of them gets its own note. Unhooked
    // windows are passed over, since the plugin may have freed them.
    for (CWindowProxy* pProxy : mProxies)
        if (pProxy->IsHooked() && !pProxy->Alive())
            alive = false;
    return alive;
}

// The host must have dropped its hooks first, or its views would keep pointers to deleted proxies.
// The windows themselves are not touched, and numbering starts again at 1.
void CViewProxies::Clear()
{
    for (CWindowProxy* pProxy : mProxies)
        delete pProxy;
    mProxies.clear();
    mProblems.clear();
    mCounts[0] = mCounts[1] = 0;
}

std::vector<std::string> CViewProxies::Problems() const
{
    // Works on a copy, so asking twice does not double the entries added below.
    std::vector<std::string> problems = mProblems;
    for (CWindowProxy* pProxy : mProxies)
        if (!pProxy->IsHooked() && pProxy->IncRefs() != pProxy->DecRefs())
            problems.push_back(pProxy->Label() + " got " + std::to_string(pProxy->IncRefs()) + " IncRef and " +
                               std::to_string(pProxy->DecRefs()) + " DecRef from the host");
    return problems;
}

std::string CViewProxies::Hooked() const
{
    std::string text;
    // Names every proxy made since the last Clear, unhooked ones included. Three of them read "2D
    // window 1, 2D window 2 and 3D window 1".
    for (size_t i = 0; i < mProxies.size(); i++)
        text += (i == 0 ? "" : i + 1 == mProxies.size() ? " and " : ", ") + mProxies[i]->Label();
    return text.empty() ? "no window" : text;
}

void ValidatorHookGL2DWindow(IGL2DWindow* pWindow)
{
    // A call from the wrong thread is noted but not stopped: the result is ignored and the hook
    // goes ahead, as in the three functions below.
    OnHostThread("m_pfnHookGL2DWindow");
    g_ViewProxies.Hook(pWindow);
}

void ValidatorUnHookGL2DWindow(IGL2DWindow* pWindow)
{
    OnHostThread("m_pfnUnHookGL2DWindow");
    g_ViewProxies.Unhook(pWindow);
}

void ValidatorHookGL3DWindow(IGL3DWindow* pWindow)
{
    OnHostThread("m_pfnHookGL3DWindow");
    g_ViewProxies.Hook(pWindow);
}

void ValidatorUnHookGL3DWindow(IGL3DWindow* pWindow)
{
    OnHostThread("m_pfnUnHookGL3DWindow");
    g_ViewProxies.Unhook(pWindow);
}
