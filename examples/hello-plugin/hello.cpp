// The smallest useful editor plugin: one command that greets on the
// console, and a green square in the 3D view.

#include <string.h>

#include "igl.h"
#include "iplugin.h"
#include "vekplugin.h"
#include "vonex.h"

namespace
{

// The host's tables, filled by the module system before any entry runs.
_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;

const unsigned int GL_LINE_LOOP = 2;

class CHelloWindow : public IGL3DWindow
{
public:
    // The window is static: the host's references never delete it.
    void IncRef() override {}
    void DecRef() override {}
    void Draw3D() override
    {
        g_QglTable.m_pfn_qglColor3f(0, 1, 0);
        g_QglTable.m_pfn_qglBegin(GL_LINE_LOOP);
        g_QglTable.m_pfn_qglVertex3f(-64, -64, 0);
        g_QglTable.m_pfn_qglVertex3f(64, -64, 0);
        g_QglTable.m_pfn_qglVertex3f(64, 64, 0);
        g_QglTable.m_pfn_qglVertex3f(-64, 64, 0);
        g_QglTable.m_pfn_qglEnd();
    }
};

CHelloWindow g_window;

const char* HelloInit(void*, void*)
{
    g_QglTable.m_pfnHookGL3DWindow(&g_window);
    return "hello plugin";
}

const char* HelloName()
{
    return "hello plugin";
}

const char* HelloCommands()
{
    return "Hello...";
}

void HelloDispatch(const char* command, vec_t*, vec_t*, bool)
{
    if (strcmp(command, "Hello...") == 0)
        g_FuncTable.m_pfnSysPrintf("hello: hello from a plugin built with the vonex SDK\n");
}

class CHelloClient : public CVonexClient
{
public:
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        if (strcmp(pAPI->major_name, "plugin") != 0)
            return false;
        _VEKPluginTable* table = static_cast<_VEKPluginTable*>(pAPI->mpTable);
        table->m_pfnVEKPlug_Init = HelloInit;
        table->m_pfnVEKPlug_GetName = HelloName;
        table->m_pfnVEKPlug_GetCommandList = HelloCommands;
        table->m_pfnVEKPlug_Dispatch = HelloDispatch;
        return true;
    }
    const char* GetInfo() override { return "hello plugin 1.0"; }
    const char* GetName() override { return "hello"; }
};

CHelloClient g_client;

} // namespace

// The module's entry function: declares what it provides and requires.
VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)
{
    if (strcmp(version, "3") != 0)
        return nullptr;
    Set_Vnx_Printf(pServer->Get_Vnx_Printf());
    g_client.AddAPI("plugin", "hello", sizeof(_VEKPluginTable), VNX_PROVIDE, nullptr);
    g_client.AddAPI("brontel", nullptr, sizeof(_VEKFuncTable_1), VNX_REQUIRE, &g_FuncTable);
    g_client.AddAPI("qgl", nullptr, sizeof(_VEKQglTable), VNX_REQUIRE, &g_QglTable);
    return &g_client;
}
