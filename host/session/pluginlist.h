#ifndef VEKHOST_PLUGINLIST_H
#define VEKHOST_PLUGINLIST_H

#include "pluginmanager.h"

// Requires the "plugin" APIs of a list of names, as the module
// configuration chooses them: the module system's list manager, each of
// whose requirements gets an entry table of the host's own.
class CPluginListManager : public CVonexAPIManager, public IPluginTables
{
public:
    // names: blank-separated plugin names.
    explicit CPluginListManager(const char* names);
    ~CPluginListManager() override;

    void FillAPITable(APIDescriptor_t* pAPI) override;
    std::vector<CLoadedPlugin> FilledPlugins() override;
};

#endif
