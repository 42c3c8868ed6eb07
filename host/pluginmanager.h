#ifndef VEKHOST_PLUGINMANAGER_H
#define VEKHOST_PLUGINMANAGER_H

#include <string>
#include <vector>

#include "iplugin.h"
#include "vonex.h"

// A plugin the host can drive: the minor name of the "plugin" API it
// provides, and the entry table it filled.
struct CLoadedPlugin
{
    std::string name;
    _VEKPluginTable* table;
};

// Requires every provided "plugin" API, each with an entry table of the
// host's own (the library's match manager builds and owns them).
class CPluginMatchManager : public CVonexMatchManager
{
public:
    CPluginMatchManager();

    // The plugins whose tables were filled, in the order they were found.
    std::vector<CLoadedPlugin> FilledPlugins() const;
};

#endif
