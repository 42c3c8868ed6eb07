// vekhost's plugin-facing services: the builtin client, the "brontel" table,
// the console, dialogs, file types, project keys, view hooks and plugins.

#ifndef VEKHOST_HOSTCLIENT_H
#define VEKHOST_HOSTCLIENT_H

#include "igl.h"
#include "vekplugin.h"
#include "vonex.h"

#include <optional>
#include <string>

class IPluginTables;

// The host's builtin client: provides "brontel" and "qgl" (minor "*", so any
// variant a plugin names is served) and requires every "plugin" API through
// its match manager, or, when its section of the module configuration lists
// the "plugin" APIs, those through a list manager.
class CVekHostClient : public CVonexBuiltinClient
{
public:
    // The GL table comes from the host's renderer, which lives above the
    // services.
    explicit CVekHostClient(const _VEKQglTable& qgl);
    ~CVekHostClient() override;

    void EnumerateBuiltinInterfaces(CVonexServer* pServer) override;
    bool RequestAPI(APIDescriptor_t* pAPI) override;
    const char* GetInfo() override;
    const char* GetName() override;

    IPluginTables& Plugins() { return *mpPlugins; }
    // The plugin names the configuration lists, when it lists them.
    const std::optional<std::string>& ConfiguredPlugins() const { return mConfigured; }

private:
    _VEKFuncTable_1 mFuncTable;
    _VEKQglTable mQglTable;
    // One manager seen two ways: as the module system's, holding the host's
    // own reference (the client's is released by its Shutdown), and as the
    // host's source of plugin tables.
    template <class T>
    void SetManager(T* pManager)
    {
        mpManager = pManager;
        mpPlugins = pManager;
    }
    CVonexAPIManager* mpManager = nullptr;
    IPluginTables* mpPlugins = nullptr;
    std::optional<std::string> mConfigured;
};

#endif
