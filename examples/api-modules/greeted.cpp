// The requirer: a plugin that requires "greeting" (minor "english") besides
// the host's tables. The server activates it only once the greeter module
// has filled its table, so its entries can call the greeting at any time;
// without the greeter, the plugin is not loaded and vekhost says which
// requirement is unmet.

#include <string.h>

#include "greeting.h"
#include "vonex_plugin.h"

namespace
{

_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;
_GreetingTable g_Greeting;

const char* GreetedInit(void*, void*)
{
    return "greeted";
}

const char* GreetedName()
{
    return "greeted";
}

const char* GreetedCommands()
{
    return "Greet...";
}

void GreetedDispatch(const char* command, vec_t*, vec_t*, bool)
{
    if (strcmp(command, "Greet...") == 0)
        g_FuncTable.m_pfnSysPrintf("greeted: %s\n", g_Greeting.m_pfnGreet("editor"));
}

// The entry helper's client, with one requirement more.
class CGreetedClient : public CVonexPluginClient
{
public:
    using CVonexPluginClient::CVonexPluginClient;

    CVonexClient* Enumerate(const char* version, CVonexServer* pServer)
    {
        if (!CVonexPluginClient::Enumerate(version, pServer))
            return nullptr;
        return AddAPI("greeting", "english", sizeof(_GreetingTable), VNX_REQUIRE, &g_Greeting) ? this : nullptr;
    }
};

CGreetedClient g_Client("greeted", "greeted plugin 1.0", &g_FuncTable, &g_QglTable, GreetedInit, GreetedName,
                        GreetedCommands, GreetedDispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_Client)
