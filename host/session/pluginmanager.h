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

// What the host learns from the manager that requires its "plugin" APIs,
// whichever kind of manager the configuration chose.
class IPluginTables
{
public:
    // The plugins whose tables were filled, in the order they were found,
    // each name once: a plugin runs once whichever requirements it served.
    virtual std::vector<CLoadedPlugin> FilledPlugins() = 0;
    // The plugins that more than one module provides.
    virtual std::vector<std::string> Duplicates() const { return {}; }

protected:
    ~IPluginTables() = default;
};

// Requires every provided "plugin" API through the module system's match
// manager, which builds and owns one requirement per provider; a further
// provider of a name already required is left unrequired, so the server
// unloads it.
class CPluginMatchManager : public CVonexMatchManager, public IPluginTables
{
public:
    CPluginMatchManager();

    APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI) override;
    std::vector<CLoadedPlugin> FilledPlugins() override;
    std::vector<std::string> Duplicates() const override { return mDuplicates; }

private:
    std::vector<std::string> mDuplicates;
};

#endif
