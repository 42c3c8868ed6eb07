// The session's reload: the modules shut down in order and started again
// from the same paths and configuration, the views kept as they are; and
// its drop after a crash in a module.

#include <stdio.h>

#include <algorithm>

#include "services/terminaltext.h"
#include "session.h"
#include "stillmapped.h"

// The files still mapped, each said once: one that stays mapped stays so
// for the rest of the run.
std::vector<std::string> CHostSession::SayWhyStillMapped(const std::vector<std::string>& files)
{
    std::vector<std::string> mapped;
    for (const std::string& file : files)
    {
        std::string why;
        if (!IsStillMapped(file, mOptions.keepLoaded, why))
            continue;
        mapped.push_back(file);
        if (std::find(mToldStillMapped.begin(), mToldStillMapped.end(), file) != mToldStillMapped.end())
            continue;
        mToldStillMapped.push_back(file);
        PrintfTerminalText(stderr, "vekhost: warning: module '%s' stays mapped after it is unloaded (%s); "
                                   "a rebuild of it is not loaded until vekhost starts again\n",
                           file.c_str(), why.c_str());
    }
    return mapped;
}

bool CHostSession::Reload(std::string& error, std::vector<std::string>& oldBuilds)
{
    std::vector<std::string> files = mCore.LoadedModuleFiles();
    mNoPlugin.name = Plugin().name;
    Stop();
    oldBuilds = SayWhyStillMapped(files);
    mSearchPaths.clear();
    mModuleFiles.clear();
    mPlugins.clear();
    mSelected = 0;
    mThreads = CModuleThreads();
    PrepareServer();
    // What was drawn is the old build's.
    mViews.SceneChanged();
    if (Start(error))
        return true;
    // Nothing half started is driven: the next reload starts from scratch.
    Stop();
    mPlugins.clear();
    return false;
}

void CHostSession::Drop()
{
    mNoPlugin.name = Plugin().name;
    mPlugins.clear();
    mSelected = 0;
    // Stop may crash in the module again: nothing after it here.
    Stop();
}
