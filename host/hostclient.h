#ifndef VEKHOST_HOSTCLIENT_H
#define VEKHOST_HOSTCLIENT_H

#include "igl.h"
#include "vekplugin.h"
#include "vonex.h"

class CPluginMatchManager;

// The host's builtin client: provides "brontel" and "qgl" (minor "*", so any
// variant a plugin names is served) and requires every "plugin" API through
// its match manager.
class CVekHostClient : public CVonexBuiltinClient
{
public:
    CVekHostClient();
    ~CVekHostClient() override;

    void EnumerateBuiltinInterfaces(CVonexServer* pServer) override;
    bool RequestAPI(APIDescriptor_t* pAPI) override;
    const char* GetInfo() override;
    const char* GetName() override;

    CPluginMatchManager& Plugins() { return *mpPlugins; }

private:
    _VEKFuncTable_1 mFuncTable;
    _VEKQglTable mQglTable;
    // The host's own reference; the client's is released by its Shutdown.
    CPluginMatchManager* mpPlugins;
};

#endif
