#include "pluginmanager.h"

#include <string.h>

#include <algorithm>

CPluginMatchManager::CPluginMatchManager() : CVonexMatchManager(PLUGIN_MAJOR, sizeof(_VEKPluginTable))
{
}

APIDescriptor_t* CPluginMatchManager::BuildRequireAPI(APIDescriptor_t* pAPI)
{
    for (int i = 0; i < GetRequirementCount(); i++)
        if (GetProvider(i) != pAPI && strcmp(GetRequirement(i)->minor_name, pAPI->minor_name) == 0)
        {
            if (std::find(mDuplicates.begin(), mDuplicates.end(), pAPI->minor_name) == mDuplicates.end())
                mDuplicates.push_back(pAPI->minor_name);
            return nullptr;
        }
    return CVonexMatchManager::BuildRequireAPI(pAPI);
}

std::vector<CLoadedPlugin> CPluginMatchManager::FilledPlugins()
{
    std::vector<CLoadedPlugin> plugins;
    for (int i = 0; i < GetRequirementCount(); i++)
    {
        APIDescriptor_t* pRequire = GetRequirement(i);
        if (pRequire->mbTableInitDone)
            plugins.push_back({pRequire->minor_name, static_cast<_VEKPluginTable*>(pRequire->mpTable)});
    }
    return plugins;
}
