#include "modulereload.h"

#include <stdio.h>

#include <algorithm>

#include "cli/session.h"
#include "detachedmodule.h"
#include "diagnose/crashreport.h"
#include "gl/glbalance.h"
#include "services/plugincall.h"
#include "services/terminaltext.h"

namespace
{

// The SDL event a rebuilt module posts, from its watching thread.
Uint32 g_moduleChangedEvent = (Uint32)-1;

void PostModuleChanged()
{
    SDL_Event event = {};
    event.type = g_moduleChangedEvent;
    SDL_PushEvent(&event);
}

} // namespace

CModuleReload::CModuleReload(CHostSession& session, const CHostOptions& options)
    : mSession(session), mOptions(options)
{
}

void CModuleReload::Start()
{
    if (!mOptions.reload)
        return;
    g_moduleChangedEvent = SDL_RegisterEvents(1);
    WatchLoaded();
}

void CModuleReload::Stop()
{
    mWatches.clear();
}

// A module file seen once stays watched: after a failed rebuild the next
// one must be seen too, though nothing of it is loaded. Each loaded module
// is kept apart from its file, which a rebuild may write into.
void CModuleReload::WatchLoaded()
{
    if (!mOptions.reload)
        return;
    for (const std::string& file : mSession.Core().LoadedModuleFiles())
    {
        std::string error;
        if (!DetachModuleFromFile(file, error))
            PrintfTerminalText(stderr,
                               "vekhost: warning: module '%s' runs from its file (%s): a rebuild must be renamed "
                               "over it, not written into it\n",
                               file.c_str(), error.c_str());
        if (std::find(mWatched.begin(), mWatched.end(), file) != mWatched.end())
            continue;
        mWatched.push_back(file);
        std::unique_ptr<CFileWatch> watch(new CFileWatch(PostModuleChanged));
        if (watch->Start(file, error))
            mWatches.push_back(std::move(watch));
        else
            PrintfTerminalText(stderr, "vekhost: %s\n", error.c_str());
    }
}

void CModuleReload::Note(const SDL_Event& event)
{
    if (event.type == g_moduleChangedEvent)
        mbPending = true;
}

bool CModuleReload::TakePending()
{
    bool pending = mbPending;
    mbPending = false;
    return pending;
}

// The plugin is brought back to the file the window shows; only a window
// that shows none needs the actions again to get where it was. The layers
// of --compare are the host's and stay, unless the actions make them anew.
bool CModuleReload::BringBack(const std::string& shownFile, std::string& error)
{
    if (!shownFile.empty())
        return RunActionList(mSession, {{FindAction("load"), true, shownFile}}, error);
    mSession.Views().ClearLayers();
    return RunActionList(mSession, mOptions.actions, error);
}

// The jump's point in a function of its own: nothing of its frame changes
// between sigsetjmp and a crash's siglongjmp, as the jump requires.
bool CModuleReload::Returned(const std::function<void()>& run)
{
    sigjmp_buf point;
    sigjmp_buf* pOuter = SetCrashReturn(&point);
    if (sigsetjmp(point, 1) != 0)
    {
        SetCrashReturn(pOuter);
        ForgetUnfinishedCalls();
        return false;
    }
    run();
    SetCrashReturn(pOuter);
    return true;
}

bool CModuleReload::Guarded(const std::function<void()>& run, std::string& crashLine)
{
    if (!mOptions.reload)
    {
        run();
        return true;
    }
    if (Returned(run))
        return true;
    crashLine = LastCrashLine();
    std::string label = "plugin '" + mSession.Plugin().name + "'";
    // The module's state is unknown after its crash: what it drew is
    // closed, and it is shut down as far as it lets (a second crash there
    // leaves it as it is, mapped).
    CloseAbandonedDraw();
    Returned([&] {
        CPluginCall call(label, "the shutdown after its crash");
        mSession.Drop();
    });
    fflush(stdout);
    return false;
}

std::string CModuleReload::Reload(const std::string& shownFile)
{
    std::string error;
    std::vector<std::string> oldBuilds;
    bool started = mSession.Reload(error, oldBuilds);
    bool reloaded = started && BringBack(shownFile, error);
    if (!reloaded && error.empty())
        error = "a call into the plugin threw an exception";
    WatchLoaded();
    fflush(stdout);
    if (!reloaded)
    {
        // Standard error has the causes above this line; the status line
        // has room for the first.
        PrintfTerminalText(stderr, "vekhost: reload failed: %s\n", error.c_str());
        const std::vector<std::string>& causes = mSession.Explanations();
        return "reload failed: " + (started || causes.empty() ? error : causes.front());
    }
    if (!oldBuilds.empty())
    {
        PrintfTerminalText(stderr, "vekhost: restarted the modules; module '%s' runs its old build\n",
                           oldBuilds.front().c_str());
        return "restarted the modules; module '" + oldBuilds.front() + "' runs its old build";
    }
    fputs("vekhost: reloaded the modules\n", stderr);
    return "reloaded the modules";
}
