#include "session.h"

#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include "gl/gltable.h"
#include "gl/gltrace.h"
#include "modulepath.h"
#include "services/console.h"
#include "services/filetypes.h"
#include "services/projectkeys.h"
#include "services/viewhooks.h"

namespace
{

// Stand-ins for the editor's application and main window: plugins only
// hand them back to the host.
int g_hostApp;
int g_mainWidget;

bool IsComplete(const _VEKPluginTable& t)
{
    return t.m_pfnVEKPlug_Init && t.m_pfnVEKPlug_GetName && t.m_pfnVEKPlug_GetCommandList && t.m_pfnVEKPlug_Dispatch;
}

} // namespace

CHostSession::CHostSession(const CHostOptions& options)
    : mOptions(options), mClient(HostQglTable()), mViews(options.width, options.height, options.hasCamera ? &options.camera : nullptr)
{
    mServer.emplace();
}

CHostSession::~CHostSession()
{
    Stop();
}

void CHostSession::SetProjectKeys()
{
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
        g_ProjectKeys.Set("basepath", AsSearchPath(cwd));
    for (const auto& key : mOptions.keys)
        g_ProjectKeys.Set(key.first, key.second);
}

void CHostSession::AddSearchPaths()
{
    if (mOptions.modulePaths.empty())
        mSearchPaths.push_back(DefaultModulePath());
    for (const std::string& folder : mOptions.modulePaths)
        mSearchPaths.push_back(AsSearchPath(folder));
    // The server scans the path added first last, and files the modules it
    // loads last at the front, where resolution finds them first: so the
    // first folder's plugins come first.
    for (std::string& path : mSearchPaths)
        mServer->AddSearchPath(&path[0]);
}

std::string CHostSession::SearchPathsTried() const
{
    std::string text;
    for (const std::string& path : mSearchPaths)
        text += (text.empty() ? "" : ", ") + path + (IsFolder(path) ? "" : " (no such folder)");
    return text;
}

bool CHostSession::Start(std::string& error)
{
    SetProjectKeys();
    g_GLTrace.SetPrinting(mOptions.glTrace);
    AddSearchPaths();
    mbStarted = true;
    const char* config = mOptions.configFile.empty() ? nullptr : mOptions.configFile.c_str();
    if (!mServer->Initialize(config, mOptions.quiet ? QuietLogSink : StderrLogSink))
    {
        error = "cannot read the module configuration file '" + mOptions.configFile +
                "' (missing, or not well-formed XML)";
        return false;
    }
    mServer->EnumerateBuiltinModule(&mClient);
    bool resolved = mServer->Resolve(&mClient);
    KeepCompletePlugins();
    if (mPlugins.empty())
    {
        error = "no plugin could be loaded or resolved; search paths tried: " + SearchPathsTried();
        return false;
    }
    if (!resolved)
        fprintf(stderr, "vekhost: warning: not every module requirement could be resolved\n");
    for (const std::string& path : mSearchPaths)
        if (!IsFolder(path))
            fprintf(stderr, "vekhost: warning: no such module folder: %s\n", path.c_str());
    for (const CLoadedPlugin& plugin : mPlugins)
        plugin.table->m_pfnVEKPlug_Init(&g_hostApp, &g_mainWidget);
    if (mOptions.fileTypes)
        for (const CFileTypeRegistry::CEntry& entry : g_FileTypes.Entries())
            printf("%s: %s (%s)\n", entry.key.c_str(), entry.name.c_str(), entry.pattern.c_str());
    return SelectPlugin(error);
}

void CHostSession::KeepCompletePlugins()
{
    for (const CLoadedPlugin& plugin : mClient.Plugins().FilledPlugins())
    {
        if (IsComplete(*plugin.table))
            mPlugins.push_back(plugin);
        else
            fprintf(stderr, "vekhost: plugin '%s' left entries of its table empty; skipped\n", plugin.name.c_str());
    }
}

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
    mbStarted = false;
    g_ViewHooks.DropAll();
    mServer->Shutdown();
    mServer.reset();
}

void CHostSession::Dispatch(const char* command)
{
    vec_t vMin[3] = {0, 0, 0};
    vec_t vMax[3] = {0, 0, 0};
    Plugin().table->m_pfnVEKPlug_Dispatch(command, vMin, vMax, false);
    mViews.SceneChanged();
}

void CHostSession::ListModules()
{
    PFN_VNX_PRINTF_VA sink = mServer->Get_Vnx_Printf();
    fflush(stdout);
    Set_Vnx_Printf(StdoutLogSink);
    mServer->DumpActiveClients();
    Set_Vnx_Printf(sink);
    for (const CLoadedPlugin& plugin : mPlugins)
    {
        const char* name = plugin.table->m_pfnVEKPlug_GetName();
        printf("plugin '%s': %s\n", plugin.name.c_str(), name ? name : "");
    }
}
