/*
 * Pairs each provider of a "plugin" API with a requirement and an entry table, and cuts command
 * lists into items. BuildRequireAPI records each pair in mBuilt, FilledPlugins picks out those
 * marked as initialised, and the destructor frees them all, so FilledPlugins gives nothing until
 * tables have been filled.
 */
#include "pluginmanager.h"

CPluginMatchManager::CPluginMatchManager()
{
    SetMatchAPI(PLUGIN_MAJOR, "*");
}

CPluginMatchManager::~CPluginMatchManager()
{
    // FilledPlugins hands out these same table pointers, so its results must not be used after
    // this.
    for (CBuilt& built : mBuilt)
    {
        delete built.pRequire;
        delete built.pTable;
    }
}

APIDescriptor_t* CPluginMatchManager::BuildRequireAPI(APIDescriptor_t* pAPI)
{
    // Asked again about a provider, it hands back the same requirement while
    // that is still open, so a repeated resolution never grows the stack.
    for (CBuilt& built : mBuilt)
        if (built.pProvider == pAPI)
            return built.pRequire->mbTableInitDone ? nullptr : built.pRequire;
    // A null here records nothing, so a later request for the same provider tries again.
    APIDescriptor_t* pRequire = PrepareRequireAPI(pAPI);
    if (!pRequire)
        return nullptr;
    _VEKPluginTable* pTable = new _VEKPluginTable();
    pTable->m_nSize = sizeof(_VEKPluginTable);
    pRequire->mpTable = pTable;
    pRequire->mSize = sizeof(_VEKPluginTable);
    mBuilt.push_back({pAPI, pRequire, pTable});
    return pRequire;
}

std::vector<CLoadedPlugin> CPluginMatchManager::FilledPlugins() const
{
    std::vector<CLoadedPlugin> plugins;
    for (const CBuilt& built : mBuilt)
        if (built.pRequire->mbTableInitDone)
            plugins.push_back({built.pRequire->minor_name, built.pTable});
    return plugins;
}

std::vector<std::string> SplitCommandList(const char* list)
{
    std::vector<std::string> items;
    if (!list || !*list)
        return items;
    std::string text = list;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find(';', start);
        // Empty items are kept: "a;;b" gives "a", "" and "b", and "a;" ends with an empty item.
        items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return items;
        start = end + 1;
    }
}

bool IsSeparator(const std::string& item)
{
    return item == "-";
}
