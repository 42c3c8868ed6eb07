// The session's reload: the modules shut down in order and started again
// from the same paths and configuration, the views kept as they are.

#include <stdio.h>

#include <algorithm>

#include "services/terminaltext.h"
#include "session.h"
#include "stillmapped.h"

// Each module once: one that stays mapped stays so for the rest of the run.
void CHostSession::SayWhyStillMapped(const std::vector<std::string>& files)
{
    for (const std::string& file : files)
    {
        std::string why;
        if (std::find(mToldStillMapped.begin(), mToldStillMapped.end(), file) != mToldStillMapped.end() ||
            !IsStillMapped(file, mOptions.keepLoaded, why))
            continue;
        mToldStillMapped.push_back(file);
        PrintfTerminalText(stderr, "vekhost: warning: module '%s' stays mapped after it is unloaded (%s); "
                                   "a rebuild of it is not loaded until vekhost starts again\n",
                           file.c_str(), why.c_str());
    }
}

bool CHostSession::Reload(std::string& error)
{
    std::vector<std::string> files = mCore.LoadedModuleFiles();
    mNoPlugin.name = Plugin().name;
    Stop();
    SayWhyStillMapped(files);
    mSearchPaths.clear();
    mModuleFiles.clear();
    mPlugins.clear();
    mSelected = 0;
    mThreads = CModuleThreads();
    mViews.ClearLayers();
    PrepareServer();
    if (Start(error))
        return true;
    // Nothing half started is driven: the next reload starts from scratch.
    Stop();
    mPlugins.clear();
    return false;
}
