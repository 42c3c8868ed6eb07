// The provider: a module that is no plugin, whose client provides the API
// "greeting" under the minor name "english" and fills the table of each
// module that requires it.

#include <stdio.h>
#include <string.h>

#include "greeting.h"
#include "vonex.h"

namespace
{

const char* Greet(const char* who)
{
    static char text[128];
    snprintf(text, sizeof text, "Hello, %s!", who);
    return text;
}

class CGreeterClient : public CVonexClient
{
public:
    CVonexClient* Enumerate(const char* version, CVonexServer* pServer)
    {
        if (strcmp(version, VONEX_INTERFACE_VERSION) != 0)
        {
            Vnx_Printf("ERROR: vonex API version mismatch: should be '" VONEX_INTERFACE_VERSION "', got '%s'\n",
                       version);
            return nullptr;
        }
        Set_Vnx_Printf(pServer->Get_Vnx_Printf());
        AddAPI("greeting", "english", sizeof(_GreetingTable), VNX_PROVIDE, nullptr);
        return this;
    }

    // Called once per requirer, with its own table; its size field stays.
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        if (strcmp(pAPI->major_name, "greeting") != 0)
        {
            Vnx_Printf("ERROR: RequestAPI( '%s' ) not found in '%s'\n", pAPI->major_name, GetInfo());
            return false;
        }
        static_cast<_GreetingTable*>(pAPI->mpTable)->m_pfnGreet = Greet;
        return true;
    }
    const char* GetInfo() override { return "greeter 1.0"; }
    const char* GetName() override { return "greeter"; }
};

CGreeterClient g_Client;

} // namespace

VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)
{
    return g_Client.Enumerate(version, pServer);
}
