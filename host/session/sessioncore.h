#ifndef VEKHOST_SESSIONCORE_H
#define VEKHOST_SESSIONCORE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnose/census.h"
#include "diagnose/resolution.h"
#include "diagnose/transcript.h"
#include "hostclient.h"
#include "pluginmanager.h"
#include "vonex.h"

class CEditorViews;

// What every front end (the command line, the view window, the validator)
// does with the modules, done one way: a module server with the front end's
// host client, observed by a transcript; loading and resolving; the plugin
// entry points called as the editor calls them; a redraw of the views; the
// shutdown. Each front end guards, times or names these steps as it needs.
class CSessionCore
{
public:
    // The views are the front end's and outlive the core.
    explicit CSessionCore(CEditorViews& views);
    ~CSessionCore();
    CSessionCore(const CSessionCore&) = delete;
    CSessionCore& operator=(const CSessionCore&) = delete;

    // A new module server, observed by a new transcript, with client as the
    // host's builtin client.
    void Prepare(std::unique_ptr<CVekHostClient> client);
    void AddSearchPath(std::string path);
    // Loads every module of the search paths, the module log going to sink;
    // configFile may be null. False when the configuration cannot be read.
    bool LoadModules(const char* configFile, PFN_VNX_PRINTF_VA sink);
    void LoadModuleFile(const std::string& file);
    // The host's builtin client joins the modules' clients.
    void AddHostClient();
    // Resolves the host's client: false when a requirement stayed unmet.
    bool Resolve();
    // The plugins whose tables the resolution filled.
    std::vector<CLoadedPlugin> FilledPlugins();

    // VEKPlug_Init with the editor's application and main window.
    void Init(const CLoadedPlugin& plugin);
    // The plugin's command list, split into its items.
    std::vector<std::string> CommandList(const CLoadedPlugin& plugin) const;
    // The next file dialog that any command opens chooses file (null: no
    // answer; the dialog asks the user if it can, or is cancelled).
    void AnswerNextDialog(const char* file);
    // Dispatches command as the editor's menu does, with no selection.
    void Dispatch(const CLoadedPlugin& plugin, const char* command);
    // The same with its file dialog answered by file (null: no answer); the
    // answer is withdrawn afterwards, also when the command throws, so that
    // no later dialog takes it.
    void DispatchWithAnswer(const CLoadedPlugin& plugin, const char* command, const char* file);
    // One redraw of every view; false with the reason.
    bool Draw(std::string& error);

    // The host gives back the plugins' view hooks.
    void DropHooks();
    // Shuts the module server down and destroys it and the host's client;
    // the file types the plugins registered go with them.
    void Shutdown();

    // The module files the server has mapped.
    std::vector<std::string> LoadedModuleFiles() const;
    // Modules that others may write are loaded as well (they are refused by
    // default).
    void AllowUntrustedModules(bool allow);
    // Keeps every loaded module mapped when the server closes it, so that
    // reports at exit can still name its functions.
    void KeepModulesMapped();
    // Who the server's clients are and what they declared, now.
    CModuleCensus Census();
    // One line per cause of what the resolution left undone (see
    // diagnose/resolution.h); before is the census taken before Resolve.
    std::vector<std::string> ExplainResolution(const CModuleCensus& before, const CExplainRequest& request);
    // The server's listing of its active clients, through sink.
    void DumpActiveClients(PFN_VNX_PRINTF_VA sink);
    CVekHostClient& Client() { return *mClient; }
    const CVekHostClient& Client() const { return *mClient; }
    const CResolutionTranscript& Transcript() const { return mTranscript; }
    CResolutionTranscript& Transcript() { return mTranscript; }
    CEditorViews& Views() { return mViews; }

private:
    CEditorViews& mViews;
    // Declared before the server, which reports to it while it lives.
    CResolutionTranscript mTranscript;
    std::unique_ptr<CVekHostClient> mClient;
    // Modules hold references to the server but the host owns it: it is
    // destroyed once Shutdown has unloaded them.
    std::optional<CVonexServer> mServer;
};

#endif
