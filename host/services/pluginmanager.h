#ifndef VEKHOST_PLUGINMANAGER_H
#define VEKHOST_PLUGINMANAGER_H

#include <string>
#include <vector>

#include "iplugin.h"
#include "vonex.h"

// The major name of the API every plugin provides.
const char PLUGIN_MAJOR[] = "plugin";

// A plugin the host can drive: the minor name of the "plugin" API it
// provides, and the entry table it filled.
struct CLoadedPlugin
{
    std::string name;
    _VEKPluginTable* table;
};

// How the host requires its "plugin" APIs: a manager that hands the server
// requirements with entry tables of the host's own, and afterwards tells
// which tables were filled.
class CPluginManager : public CVonexAPIManager
{
public:
    // The plugins whose tables were filled, in the order they were found,
    // each name once: a plugin runs once whichever requirements it served.
    virtual std::vector<CLoadedPlugin> FilledPlugins() = 0;
    // The plugins that more than one module provides.
    virtual std::vector<std::string> Duplicates() const { return {}; }

protected:
    // Gives a requirement an entry table of the host's own, which the caller
    // frees.
    static _VEKPluginTable* GiveTable(APIDescriptor_t* pRequire);
};

// Requires every provided "plugin" API: for each plugin name it builds one
// requirement, against the first provider found (the one resolution would
// pick); further providers of that name are left unrequired, so the server
// unloads them. It owns what it builds and never builds a second
// requirement for a provider.
class CPluginMatchManager : public CPluginManager
{
public:
    CPluginMatchManager();
    ~CPluginMatchManager() override;

    APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI) override;
    std::vector<CLoadedPlugin> FilledPlugins() override;
    std::vector<std::string> Duplicates() const override { return mDuplicates; }

private:
    struct CBuilt
    {
        APIDescriptor_t* pProvider;
        APIDescriptor_t* pRequire;
        _VEKPluginTable* pTable;
    };
    std::vector<CBuilt> mBuilt;
    std::vector<std::string> mDuplicates;
};

// The items of a plugin's command list, split at ';'. The item "-" is a
// separator and carries no command.
std::vector<std::string> SplitCommandList(const char* list);
bool IsSeparator(const std::string& item);

#endif
