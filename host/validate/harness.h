#ifndef VEKHOST_HARNESS_H
#define VEKHOST_HARNESS_H

#include <functional>
#include <string>
#include <vector>

#include "diagnose/transcript.h"
// A run's module log, which the harness captures, is read by its checks.
#include "logcapture.h"
#include "services/commandlist.h"
#include "session/pluginmanager.h"
#include "session/sessioncore.h"
#include "timer.h"
#include "validatorclient.h"
#include "vonex.h"

class CCheckContext;

// One run of a module the way vekhost runs it, through the session core
// vekhost runs on, in steps a check can take one at a time: a module server
// loading the module alone, as vekhost loads a module file, with the
// validator's host client, the plugin it resolved, its commands, redraws of
// the editor's views, and the shutdown. Each step names itself to the check
// first. It drives the entries one at a time, not through the command line's
// action runner (RunActionList): each entry is a step a check names, times
// and answers the dialogs of, and a call that fails or throws is reported
// and gone on from rather than ending the run.
class CPluginHarness
{
public:
    explicit CPluginHarness(CCheckContext& check);
    ~CPluginHarness();

    // Loads the module (its entry function declares its APIs) beside the
    // host's client.
    void Load();
    // Resolves the host's client; false with the reason when no plugin table
    // was filled.
    bool Resolve(std::string& error);
    bool Start(std::string& error);
    bool Resolved() const { return mbResolved; }
    // Who the server's clients are and what they declared, now.
    CModuleCensus Census() { return mCore.Census(); }
    // One line per cause of what the resolution left undone; before is the
    // census taken before it.
    std::vector<std::string> ExplainResolution(const CModuleCensus& before)
    {
        return mCore.ExplainResolution(before, {"", {}, {PLUGIN_MAJOR}, {}});
    }
    // What the module server reported of the load and the resolution.
    const CResolutionTranscript& Transcript() const { return mCore.Transcript(); }
    const CLoadedPlugin& Plugin() const { return mPlugin; }

    void Init();
    // The command list's items that are commands (no separators, no empty
    // ones).
    std::vector<std::string> Commands() const;
    // Dispatches every command with the file dialog cancelled, and each that
    // opened it again with each of the module files' answers chosen;
    // after(situation) runs after each, e.g. with "after command 'LOAD...'".
    void DispatchAll(const std::function<void(const std::string&)>& after);
    void Dispatch(const std::string& command, const char* answer, const std::string& step);
    // One redraw of every view; false with the reason when GL cannot run.
    bool Redraw(const std::string& situation, std::string& error);
    // The host gives back its view hooks, as before an unload.
    void DropHooks();
    // Drops the hooks, shuts the module server down and unloads the module.
    void Stop();
    // The plugin calls (VEKPlug_Init, each command) slower than the
    // settings' limit, in the order they ran.
    const std::vector<std::string>& SlowCalls() const { return mSlowCalls; }

private:
    void NoteTime(const std::string& call, const CTimer& timer);

    CCheckContext& mCheck;
    std::vector<std::string> mSlowCalls;
    CSessionCore mCore;
    CLoadedPlugin mPlugin = {"", nullptr};
    bool mbResolved = false;
    bool mbConfigRead = true;
    bool mbStarted = false;
    bool mbHooksDropped = false;
};

#endif
