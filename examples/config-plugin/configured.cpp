// A plugin that takes the names of its APIs from the module configuration
// file (vekhost -c FILE): its section, named after the client, gives the
// minor name under which it provides "plugin" (the name vekhost -p takes)
// and those of the host's tables it requires. The same module file can so
// be loaded under the name a configuration chooses. Without a section for
// it, the module declines to load.

#include <string.h>

#include "vonex_plugin.h"

namespace
{

_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;

const char* ConfiguredInit(void*, void*)
{
    return "configured";
}

const char* ConfiguredName()
{
    return "configured";
}

const char* ConfiguredCommands()
{
    return "Hello...";
}

void ConfiguredDispatch(const char* command, vec_t*, vec_t*, bool)
{
    if (strcmp(command, "Hello...") == 0)
        g_FuncTable.m_pfnSysPrintf("configured: hello, under the name the configuration gave\n");
}

// CVonexPluginClient fills the plugin table; only the declarations differ
// from the entry helper's: they come from the configuration file.
class CConfiguredClient : public CVonexPluginClient
{
public:
    using CVonexPluginClient::CVonexPluginClient;

    CVonexClient* Enumerate(const char* version, CVonexServer* pServer)
    {
        if (strcmp(version, VONEX_INTERFACE_VERSION) != 0)
        {
            Vnx_Printf("ERROR: vonex API version mismatch: should be '" VONEX_INTERFACE_VERSION "', got '%s'\n",
                       version);
            return nullptr;
        }
        Set_Vnx_Printf(pServer->Get_Vnx_Printf());
        const XMLConfigEntry_t entries[] = {
            {"plugin", VNX_PROVIDE, sizeof(_VEKPluginTable), nullptr},
            {"brontel", VNX_REQUIRE, sizeof(_VEKFuncTable_1), &g_FuncTable},
            {"qgl", VNX_REQUIRE, sizeof(_VEKQglTable), &g_QglTable},
            {nullptr, VNX_UNKNOWN, 0, nullptr},
        };
        // The section is the client's GetName(), "configured"; the module
        // system says what is missing when it fails.
        return ConfigXML(pServer, nullptr, entries) ? this : nullptr;
    }
};

CConfiguredClient g_Client("configured", "configured plugin 1.0", &g_FuncTable, &g_QglTable, ConfiguredInit,
                           ConfiguredName, ConfiguredCommands, ConfiguredDispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_Client)
