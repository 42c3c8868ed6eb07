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

// Requires every provided "plugin" API: for each provider descriptor it
// builds one requirement with an entry table of the host's own. It owns
// what it builds and never builds a second requirement for a provider.
class CPluginMatchManager : public CVonexAPIManager
{
public:
    CPluginMatchManager();
    ~CPluginMatchManager() override;

    APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI) override;

    // The plugins whose tables were filled, in the order they were found.
    std::vector<CLoadedPlugin> FilledPlugins() const;

private:
    struct CBuilt
    {
        APIDescriptor_t* pProvider;
        APIDescriptor_t* pRequire;
        _VEKPluginTable* pTable;
    };
    std::vector<CBuilt> mBuilt;
};

// The items of a plugin's command list, split at ';'. The item "-" is a
// separator and carries no command.
std::vector<std::string> SplitCommandList(const char* list);
bool IsSeparator(const std::string& item);

#endif
