// vekhost's command line: its options, its actions and the session they run in.

#ifndef VEKHOST_SESSION_H
#define VEKHOST_SESSION_H

#include <string>
#include <vector>

#include <functional>

#include "diagnose/modulethreads.h"
#include "gl/views.h"
#include "options.h"
#include "session/pluginmanager.h"
#include "session/sessioncore.h"

// One run of the host on the session core: the module server with the host's
// builtin client, the plugins it resolved and initialised, the one they are
// driven through, and the editor's views. Each plugin call is guarded (see
// CallPlugin) and the threads it starts are watched.
class CHostSession
{
public:
    explicit CHostSession(const CHostOptions& options);
    ~CHostSession();

    // Loads the modules, resolves the plugins, initialises each one and
    // picks the one named by -p (or the first); false with the reason for
    // exit status 1.
    bool Start(std::string& error);
    // Drops the view hooks, shuts the module server down and destroys it.
    void Stop();

    // After a failed reload no plugin is left: a stand-in with the last name.
    const CLoadedPlugin& Plugin() const { return mPlugins.empty() ? mNoPlugin : mPlugins[mSelected]; }
    // Shuts the modules down and starts them again from the same paths and
    // configuration (sessionreload.cpp); false with the reason. oldBuilds:
    // the module files whose old build still runs, as they stay mapped.
    // The views and their layers stay as they are.
    bool Reload(std::string& error, std::vector<std::string>& oldBuilds);
    // After a crash in a module's code: no plugin is driven any more, and
    // the modules are shut down as far as they let (sessionreload.cpp).
    void Drop();
    // The causes the last Start explained on standard error, one a line.
    const std::vector<std::string>& Explanations() const { return mExplanations; }
    void Dispatch(const char* command);
    // "LOAD..." with its file dialog answered by file (null: cancelled);
    // with --compare, what was drawn before is kept as a layer first, and
    // a load that changes nothing in the 3D view adds none: one line says
    // so and the run ends with status 1.
    void Load(const char* file);
    // The same with the plugin's command list as the caller just fetched
    // it, so that a batch of loads asks the plugin for it once a load.
    void Load(const char* file, const std::vector<std::string>& commands);
    // A file named for a plugin to read: when it cannot be opened, one line
    // says why and the run ends with status 1; true when it can.
    bool CheckNamedFile(const std::string& path);
    // --maps: shows the map the recording names, found in the folder of
    // maps; a map that cannot be read is said in one line and ends the run
    // with status 1, as a named file would.
    void ShowRecordedMap(const std::string& recording);
    // Whether every file named for a plugin could be opened and, compared,
    // loaded.
    bool AllNamedFilesOpened() const { return mUnread == 0; }
    const CHostOptions& Options() const { return mOptions; }
    // The selected plugin's command list, split into its items.
    std::vector<std::string> CommandList();
    std::vector<std::string> CommandListOf(const CLoadedPlugin& plugin);
    // The name the plugin gives itself (VEKPlug_GetName), as a plugin call:
    // empty when it gives none or throws.
    std::string GivenNameOf(const CLoadedPlugin& plugin);
    // The module server's clients, then the plugins, on standard output.
    void ListModules();
    CEditorViews& Views() { return mViews; }
    CSessionCore& Core() { return mCore; }

private:
    void PrepareServer();
    // Says each line on standard error and keeps it for Explanations.
    void Explain(const std::vector<std::string>& lines);
    std::vector<std::string> SayWhyStillMapped(const std::vector<std::string>& files);
    void SetProjectKeys();
    void AddSearchPaths();
    bool LoadModules(std::string& error);
    void KeepCompletePlugins();
    // Says which of the plugins the configuration lists were loaded.
    void ReportConfiguredPlugins() const;
    bool SelectPlugin(std::string& error);
    std::string SearchPathsTried() const;
    void WarnIfUnlisted(const char* command, const std::vector<std::string>& commands);
    // Runs dispatch, which dispatches command to the selected plugin, as
    // the plugin's call; nothing when no plugin is left. commands: the
    // selected plugin's command list.
    void RunCommand(const char* command, const std::vector<std::string>& commands,
                    const std::function<void()>& dispatch);

    const CHostOptions& mOptions;
    std::vector<std::string> mSearchPaths;
    // Module files given with -m, loaded after the folders are scanned.
    std::vector<std::string> mModuleFiles;
    CModuleThreads mThreads;
    std::vector<CLoadedPlugin> mPlugins;
    CLoadedPlugin mNoPlugin = {"", nullptr};
    std::vector<std::string> mToldStillMapped;
    std::vector<std::string> mExplanations;
    size_t mSelected = 0;
    bool mbStarted = false;
    CEditorViews mViews;
    CSessionCore mCore;
    int mUnread = 0;
};

#endif
