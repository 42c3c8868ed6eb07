/*
 * Requires the "plugin" APIs with tables of _VEKPluginTable's size, and pairs the minor name of
 * each filled one with its table.
 */
#include "pluginmanager.h"

CPluginMatchManager::CPluginMatchManager() : CVonexMatchManager("plugin", sizeof(_VEKPluginTable))
{
}

std::vector<CLoadedPlugin> CPluginMatchManager::FilledPlugins() const
{
    std::vector<CLoadedPlugin> plugins;
    for (int i = 0; i < GetRequirementCount(); i++)
    {
        APIDescriptor_t* pRequire = GetRequirement(i);
        // A requirement whose table was not initialised is left out.
        if (pRequire->mbTableInitDone)
            plugins.push_back({pRequire->minor_name, static_cast<_VEKPluginTable*>(pRequire->mpTable)});
    }
    return plugins;
}
