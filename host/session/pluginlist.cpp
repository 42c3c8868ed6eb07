#include "pluginlist.h"

CPluginListManager::CPluginListManager(const char* names)
{
    SetMatchAPI("plugin", names);
}

CPluginListManager::~CPluginListManager()
{
    // The descriptors are the base's and still here; the tables are ours.
    for (int i = 0; i < GetAPICount(); i++)
        delete static_cast<_VEKPluginTable*>(GetAPI(i)->mpTable);
}

void CPluginListManager::FillAPITable(APIDescriptor_t* pAPI)
{
    _VEKPluginTable* pTable = new _VEKPluginTable();
    pTable->m_nSize = sizeof(_VEKPluginTable);
    pAPI->mpTable = pTable;
    pAPI->mSize = sizeof(_VEKPluginTable);
}

std::vector<CLoadedPlugin> CPluginListManager::FilledPlugins()
{
    std::vector<CLoadedPlugin> plugins;
    for (int i = 0; i < GetAPICount(); i++)
    {
        APIDescriptor_t* pAPI = GetAPI(i);
        bool seen = false;
        for (const CLoadedPlugin& plugin : plugins)
            seen = seen || plugin.name == pAPI->minor_name;
        if (pAPI->mbTableInitDone && !seen)
            plugins.push_back({pAPI->minor_name, static_cast<_VEKPluginTable*>(pAPI->mpTable)});
    }
    return plugins;
}
