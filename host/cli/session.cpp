/*
 * Carries one run of the host from its options to the shutdown of the module server. Start loads
 * and resolves the modules, keeps the plugins whose tables are complete and whose Init ran, and
 * selects the one that commands go to. Later commands and file loads pass through RunCommand,
 * which warns about unlisted words, watches threads around the call and tells the views that the
 * scene changed. Problems that do not end the run go to stderr, and some, such as a map that
 * cannot be read, also count in mUnread. Stop ends what LoadModules began; the destructor calls it
 * too.
 */
#include "session.h"

#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include "diagnose/crashreport.h"
#include "diagnose/loadfailure.h"
#include "diagnose/pluginentries.h"
#include "gl/gltable.h"
#include "gl/gltrace.h"
#include "mapname.h"
#include "mapsearch.h"
#include "modulepath.h"
#include "namedfile.h"
#include "services/commandlist.h"
#include "services/console.h"
#include "services/filetypes.h"
#include "services/plugincall.h"
#include "services/projectkeys.h"
#include "services/terminaltext.h"

namespace
{

// Compares the spelling exactly, so two ways of writing one path do not match.
bool IsLoaded(const CModuleCensus& census, const std::string& file)
{
    for (const CDeclaredModule& module : census.modules)
        if (module.file == file)
            return true;
    return false;
}

// The same label goes to plugin calls, the thread watch and the module names, so that messages
// from all three name a plugin alike.
std::string PluginLabel(const CLoadedPlugin& plugin)
{
    return "plugin '" + plugin.name + "'";
}

} // namespace

CHostSession::CHostSession(const CHostOptions& options) : mOptions(options), mViews(options.view), mCore(mViews)
{
    // A given --timeout, 0 included, sets both limits. Without one, -1 leaves the drawing entries
    // 60 seconds and the other entries no limit.
    bool given = options.timeout >= 0;
    SetPluginEntryLimits(given ? options.timeout : 0, given ? options.timeout : DEFAULT_DRAW_TIMEOUT);
    PrepareServer();
}

void CHostSession::PrepareServer()
{
    mCore.Prepare(std::make_unique<CVekHostClient>(HostQglTable()));
    mCore.Transcript().WatchThreads(&mThreads);
}

// Does nothing further when the session was not started or Stop has already run.
CHostSession::~CHostSession()
{
    Stop();
}

void CHostSession::SetProjectKeys()
{
    // The working directory is set first, so that a basepath among the command line's keys comes
    // after it. When getcwd fails, the key is left as it was.
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
        g_ProjectKeys.Set("basepath", AsSearchPath(cwd));
    for (const auto& key : mOptions.keys)
        g_ProjectKeys.Set(key.first, key.second);
}

void CHostSession::AddSearchPaths()
{
    // The default folder stands in only when no path at all was given: naming a single module file
    // is enough to leave it out.
    if (mOptions.modulePaths.empty())
        mSearchPaths.push_back(DefaultModulePath());
    for (const std::string& path : mOptions.modulePaths)
    {
        if (IsModuleFileArgument(path))
            mModuleFiles.push_back(AsModuleFile(path));
        else
            mSearchPaths.push_back(AsSearchPath(path));
    }
    // The server scans the path added first last, and files the modules it
    // loads last at the front, where resolution finds them first: so the
    // first folder's plugins come first.
    for (const std::string& path : mSearchPaths)
        mCore.AddSearchPath(path);
}

// Builds the tail of the error for a run without plugins, marking what does not exist, as in
// "search paths tried: a, b (no such folder); module files tried: c". Either half is left out,
// with its separator, when its list is empty.
std::string CHostSession::SearchPathsTried() const
{
    std::string folders, files;
    for (const std::string& path : mSearchPaths)
        folders += (folders.empty() ? "" : ", ") + path + (IsFolder(path) ? "" : " (no such folder)");
    for (const std::string& file : mModuleFiles)
        files += (files.empty() ? "" : ", ") + file + (access(file.c_str(), F_OK) == 0 ? "" : " (no such file)");
    std::string text = folders.empty() ? "" : "search paths tried: " + folders;
    if (!files.empty())
        text += (text.empty() ? "" : "; ") + ("module files tried: " + files);
    return text;
}

bool CHostSession::LoadModules(std::string& error)
{
    AddSearchPaths();
    // Set before anything here can fail, so that Stop still shuts the server down after a load
    // that broke off halfway.
    mbStarted = true;
    mCore.AllowUntrustedModules(mOptions.allowUntrustedModules);
    g_ModuleLog.SetLevel(mOptions.quiet ? LOG_NONE : mOptions.verbose ? LOG_ALL : LOG_ERRORS);
    SetConsoleEcho(!mOptions.noConsole);
    CPluginCall call("the module server", "loading the modules");
    // A null config tells the server that no file was named, which an empty string would not make
    // plain.
    const char* config = mOptions.configFile.empty() ? nullptr : mOptions.configFile.c_str();
    if (!mCore.LoadModules(config, ModuleLogSink))
    {
        error = "cannot read the module configuration file '" + mOptions.configFile +
                "' (missing, or not well-formed XML)";
        return false;
    }
    // Loaded after the folders' modules, each file's client stands before
    // theirs, where resolution looks first; the files are taken last to
    // first so that the first one given comes first.
    for (auto file = mModuleFiles.rbegin(); file != mModuleFiles.rend(); ++file)
    {
        CPluginCall load(LabelOfModuleFile(*file), "its static constructors");
        mCore.LoadModuleFile(*file);
    }
    // Leak and error reports at exit can then still name the modules'
    // functions.
    if (mOptions.keepLoaded)
        mCore.KeepModulesMapped();
    return true;
}

// Prints the lines at once and also keeps them in mExplanations, which Start empties, so that the
// list holds what the latest start had to say.
void CHostSession::Explain(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        PrintfTerminalText(stderr, "vekhost: %s\n", line.c_str());
    mExplanations.insert(mExplanations.end(), lines.begin(), lines.end());
}

// Runs the stages in a fixed order, since each needs the one before: load, census, resolve, keep
// complete plugins, initialise, select. A false return leaves the server started, for Stop or the
// destructor to end.
bool CHostSession::Start(std::string& error)
{
    mExplanations.clear();
    SetProjectKeys();
    g_GLTrace.SetPrinting(mOptions.glTrace);
    if (!LoadModules(error))
        return false;
    // The map is read once: a reload keeps it.
    if (!mOptions.mapFile.empty() && mViews.Map().Empty() && !mViews.LoadMap(mOptions.mapFile, error))
        return false;
    mCore.AddHostClient();
    CModuleCensus census = mCore.Census();
    // Module files given by name are added to the census's own list when they exist but did not
    // load. One that does not exist is left out here and reported as missing further down.
    std::vector<std::string> unloaded = census.unloadedFiles;
    for (const std::string& file : mModuleFiles)
        if (!IsLoaded(census, file) && access(file.c_str(), F_OK) == 0)
            unloaded.push_back(file);
    // The one reason that the module server's log alone gave for every file
    // it did not take, for the last line when that log is not shown.
    std::string refusal;
    // Stays true only while no module with a file was declared and every unloaded file has the
    // same refusal. Two files refused with the same detail and no explanation keep it true; a
    // second detail, a failed entry, a file without a recorded failure or one that Explain had
    // lines for clears it. The refusal may still hold text then, so the flag has to be tested as
    // well.
    bool oneRefusal = !unloaded.empty();
    for (const CDeclaredModule& module : census.modules)
        if (!module.file.empty())
            oneRefusal = false;
    for (const std::string& file : unloaded)
    {
        const CModuleFailure* failure = mCore.Transcript().FailureOf(file);
        std::vector<std::string> lines;
        if (failure)
            lines = ExplainLoadFailure(file, *failure);
        Explain(lines);
        if (!failure || failure->entryFailed || !lines.empty() || (!refusal.empty() && refusal != failure->detail))
            oneRefusal = false;
        else
            refusal = failure->detail;
    }
    bool resolved;
    {
        // Has a block of its own so that the label's scope ends with the resolution and does not
        // cover the reports after it.
        CPluginCall call("the module server", "the resolution");
        resolved = mCore.Resolve();
    }
    const std::vector<std::string> duplicates = mCore.Client().Plugins().Duplicates();
    Explain(mCore.ExplainResolution(census, {mOptions.pluginName, mModuleFiles, {PLUGIN_MAJOR}, duplicates}));
    for (const std::string& name : duplicates)
        PrintfTerminalText(stderr, "vekhost: warning: more than one module provides the plugin '%s'; only the first "
                                   "one found is used\n", name.c_str());
    KeepCompletePlugins();
    ReportConfiguredPlugins();
    if (mPlugins.empty())
    {
        // Given only under --quiet, as the module log has otherwise printed the refusals already.
        std::string cause = oneRefusal && mOptions.quiet && !refusal.empty()
                                ? "every module file found was refused (" + refusal + "); "
                                : "";
        error = "no plugin could be loaded or resolved; " + cause + SearchPathsTried();
        return false;
    }
    // Not fatal: a plugin with a complete table was kept, even though some other requirement
    // stayed open.
    if (!resolved)
        fprintf(stderr, "vekhost: warning: not every module requirement could be resolved\n");
    // Missing folders and files are only warnings at this point, because some plugin was kept. The
    // error above names them itself through SearchPathsTried.
    for (const std::string& path : mSearchPaths)
        if (!IsFolder(path))
            PrintfTerminalText(stderr, "vekhost: warning: no such module folder: %s\n", path.c_str());
    for (const std::string& file : mModuleFiles)
        if (access(file.c_str(), F_OK) != 0)
            PrintfTerminalText(stderr, "vekhost: warning: no such module file: %s\n", file.c_str());
    // A plugin whose VEKPlug_Init threw is not driven.
    for (size_t i = 0; i < mPlugins.size();)
    {
        const CLoadedPlugin& plugin = mPlugins[i];
        mThreads.Before();
        bool initialized = CallPlugin(PluginLabel(plugin), "VEKPlug_Init", [&] { mCore.Init(plugin); });
        // Looks for threads even when Init threw, since it may have started one before that. The
        // label is taken before the erase, while index i still means this plugin.
        mThreads.After(PluginLabel(mPlugins[i]));
        if (initialized)
            i++;
        else
            mPlugins.erase(mPlugins.begin() + i);
    }
    if (mPlugins.empty())
    {
        error = "no plugin could be initialised";
        return false;
    }
    if (mOptions.fileTypes)
        for (const CFileTypeRegistry::CEntry& entry : g_FileTypes.Entries())
            PrintfTerminalText(stdout, "%s: %s (%s)\n", entry.key.c_str(), entry.name.c_str(), entry.pattern.c_str());
    return SelectPlugin(error);
}

// Copies the filled plugins into mPlugins, leaving out any whose table has null entries, so that
// later code can call through the table without testing each pointer.
void CHostSession::KeepCompletePlugins()
{
    for (const CLoadedPlugin& plugin : mCore.FilledPlugins())
    {
        std::string nullEntries = ExplainNullPluginEntries(plugin.name, *plugin.table);
        if (nullEntries.empty())
        {
            mPlugins.push_back(plugin);
            // The address of the Dispatch entry lies in the plugin's own code, which lets the
            // module be found from it.
            NameModuleOf(reinterpret_cast<const void*>(plugin.table->m_pfnVEKPlug_Dispatch), PluginLabel(plugin));
            continue;
        }
        PrintfTerminalText(stderr, "vekhost: plugin '%s' left entries of its table empty; skipped\n", plugin.name.c_str());
        Explain({nullEntries});
    }
}

// Sets the configured names beside those that were kept, before any Init has run; a plugin that
// fails there is still listed as loaded.
void CHostSession::ReportConfiguredPlugins() const
{
    if (!mCore.Client().ConfiguredPlugins())
        return;
    std::string loaded;
    for (const CLoadedPlugin& plugin : mPlugins)
        loaded += (loaded.empty() ? "" : " ") + plugin.name;
    PrintfTerminalText(stderr, "vekhost: the module configuration lists the plugins '%s'; loaded: %s\n",
                       mCore.Client().ConfiguredPlugins()->c_str(), loaded.empty() ? "none" : loaded.c_str());
}

// With no name asked for, mSelected stays as it is. Otherwise the name must match exactly, and the
// first match wins; the names passed on the way are gathered for the error.
bool CHostSession::SelectPlugin(std::string& error)
{
    if (mOptions.pluginName.empty())
        return true;
    std::string found;
    for (size_t i = 0; i < mPlugins.size(); i++)
    {
        if (mPlugins[i].name == mOptions.pluginName)
        {
            mSelected = i;
            return true;
        }
        found += (found.empty() ? "" : ", ") + mPlugins[i].name;
    }
    error = "no plugin named '" + mOptions.pluginName + "'; plugins found: " + found;
    return false;
}

void CHostSession::Stop()
{
    if (!mbStarted)
        return;
    // Cleared first, so that a second call, such as the destructor's after an explicit Stop,
    // returns at once.
    mbStarted = false;
    // The hooks go while the modules are still mapped, as the shutdown may unmap the code behind
    // them.
    mCore.DropHooks();
    // Unmapped, a module crashes the thread that still runs its code.
    std::string threadOwner = mThreads.StillRunning();
    if (!threadOwner.empty())
    {
        PrintfTerminalText(stderr, "vekhost: warning: %s started a thread that still runs; the modules stay mapped "
                                   "until vekhost ends\n", threadOwner.c_str());
        // Has to come before Shutdown, which would otherwise unmap the code under the running
        // thread.
        mCore.KeepModulesMapped();
    }
    {
        CPluginCall call("the module server", "the shutdown");
        mCore.Shutdown();
    }
    g_ModuleLog.Flush();
}

// The common path of plain commands and loads. An unlisted command is warned about but still sent,
// and the views are told of a change even when the call failed, because the plugin may have drawn
// something before it did.
void CHostSession::RunCommand(const char* command, const std::vector<std::string>& commands,
                              const std::function<void()>& dispatch)
{
    if (mPlugins.empty())
        return;
    WarnIfUnlisted(command, commands);
    mThreads.Before();
    CallPlugin(PluginLabel(Plugin()), std::string("command '") + command + "'", dispatch);
    mThreads.After(PluginLabel(Plugin()));
    mViews.SceneChanged();
}

void CHostSession::Dispatch(const char* command)
{
    RunCommand(command, CommandList(), [&] { mCore.Dispatch(Plugin(), command); });
}

void CHostSession::Load(const char* file)
{
    Load(file, CommandList());
}

void CHostSession::Load(const char* file, const std::vector<std::string>& commands)
{
    std::string error;
    // Counted before KeepLayer, so that a higher count afterwards shows that a copy was kept: 2
    // before and 3 after mean the newest layer is this load's copy of the old drawing.
    size_t layers = mViews.Layers().size();
    // The copy must be taken before the command runs, as the load replaces the current drawing.
    if (mOptions.compare && !mViews.KeepLayer(mViews.CurrentName(), error))
        PrintfTerminalText(stderr, "vekhost: %s\n", error.c_str());
    RunCommand("LOAD...", commands, [&] { mCore.DispatchWithAnswer(Plugin(), "LOAD...", file); });
    // A plugin says nothing of how a load went but what it draws: a load
    // that leaves the drawing as it was, or draws nothing, failed. Compared,
    // it would show the old path under the new name beside a copy of it.
    bool kept = mViews.Layers().size() > layers;
    if (mOptions.compare && !mViews.DrawingChanged(kept, error))
    {
        // Dropped only when this load added it; otherwise the newest layer would belong to an
        // earlier load.
        if (kept)
            mViews.DropNewestLayer();
        // Lets the output already written to stdout come out ahead of the error on stderr.
        fflush(stdout);
        PrintfTerminalText(stderr, "vekhost: no layer for '%s': %s\n", file ? file : "", error.c_str());
        mUnread++;
        return;
    }
    mViews.NameCurrent(file ? file : "");
    mViews.SetTitle(file ? RecordingMapName(file) : "");
    // A mesh given with --map takes precedence: recordings then do not change the map.
    if (file && mOptions.mapFile.empty() && !mOptions.mapsDir.empty())
        ShowRecordedMap(file);
}

// Finds the mesh that a recording names and shows it. A name that is not plain, or that has no
// file in the folder, gives a warning and leaves the current map in place; only a file that was
// found but failed to load counts in mUnread.
void CHostSession::ShowRecordedMap(const std::string& recording)
{
    std::string name = RecordingMapName(recording);
    if (name.empty())
        return;
    // The name comes out of the recording and becomes part of a path under mapsDir, so it is
    // tested before the lookup.
    if (!IsPlainMapName(name))
    {
        PrintfTerminalText(stderr,
                           "vekhost: warning: '%s' names the map '%s', which is not a plain file name; no map is "
                           "looked up for it in '%s'\n",
                           recording.c_str(), name.c_str(), mOptions.mapsDir.c_str());
        return;
    }
    std::string path = FindMapFile(mOptions.mapsDir, name);
    if (path.empty())
    {
        PrintfTerminalText(stderr, "vekhost: warning: no map '%s' in '%s' (looked for .%s)\n", name.c_str(),
                           mOptions.mapsDir.c_str(), MapExtensionWords().c_str());
        return;
    }
    std::string error;
    // Several recordings of one map read its mesh once.
    if (path == mViews.Map().Path())
        return;
    if (mViews.LoadMap(path, error))
        return;
    PrintfTerminalText(stderr, "vekhost: %s\n", error.c_str());
    mUnread++;
}

// Passes the result of ReportUnopenable on, and counts a false one in mUnread as a failed map load
// is counted.
bool CHostSession::CheckNamedFile(const std::string& path)
{
    if (ReportUnopenable(path))
        return true;
    mUnread++;
    return false;
}

std::vector<std::string> CHostSession::CommandList()
{
    return CommandListOf(Plugin());
}

std::vector<std::string> CHostSession::CommandListOf(const CLoadedPlugin& plugin)
{
    if (!plugin.table)
        return {};
    std::vector<std::string> items;
    // The list is assigned only once the plugin has answered, so a call that throws leaves it
    // empty, just like a missing table.
    CallPlugin(PluginLabel(plugin), "VEKPlug_GetCommandList", [&] { items = mCore.CommandList(plugin); });
    return items;
}

std::string CHostSession::GivenNameOf(const CLoadedPlugin& plugin)
{
    const char* name = nullptr;
    if (plugin.table)
        CallPlugin(PluginLabel(plugin), "VEKPlug_GetName", [&] { name = plugin.table->m_pfnVEKPlug_GetName(); });
    // A missing table, a failed call and a plugin that returns null all come out as an empty name.
    return name ? name : "";
}

// A command the selected plugin does not list was most likely mistyped, or
// meant for another plugin that does list it (-p chooses it).
void CHostSession::WarnIfUnlisted(const char* command, const std::vector<std::string>& items)
{
    if (ListsCommand(items, command))
        return;
    // The other plugins are asked for their lists only now, once the selected one is known not to
    // have the command, so an ordinary command does not call into them for this.
    std::vector<std::string> listing;
    for (size_t i = 0; i < mPlugins.size(); i++)
        if (i != mSelected && ListsCommand(CommandListOf(mPlugins[i]), command))
            listing.push_back(mPlugins[i].name);
    if (listing.empty())
    {
        std::string commands;
        for (const std::string& item : items)
            if (!IsSeparator(item))
                commands += (commands.empty() ? "'" : ", '") + item + "'";
        PrintfTerminalText(stderr, "vekhost: warning: plugin '%s' does not list the command '%s'; it lists %s\n",
                           Plugin().name.c_str(), command, commands.empty() ? "no commands" : commands.c_str());
        return;
    }
    std::string names;
    // Joins the names as a sentence would: a, b and c give "'a', 'b' and 'c'", and two names give
    // "'a' and 'b'".
    for (size_t i = 0; i < listing.size(); i++)
        names += (i == 0 ? "'" : i + 1 == listing.size() ? " and '" : ", '") + listing[i] + "'";
    PrintfTerminalText(stderr,
                       "vekhost: warning: plugin '%s' does not list the command '%s'; %s %s %s (choose with -p)\n",
                       Plugin().name.c_str(), command, listing.size() == 1 ? "plugin" : "plugins", names.c_str(),
                       listing.size() == 1 ? "does" : "do");
}

void CHostSession::ListModules()
{
    // Text still buffered in stdout goes out before the dump, which keeps the listing after
    // earlier output.
    fflush(stdout);
    mCore.DumpActiveClients(StdoutLogSink);
    for (const CLoadedPlugin& plugin : mPlugins)
    {
        // Shows both names: the one the plugin is registered and chosen by, then the one its own
        // GetName returns, which may be empty.
        PrintfTerminalText(stdout, "plugin '%s': %s\n", plugin.name.c_str(), GivenNameOf(plugin).c_str());
    }
}
