// The smallest useful editor plugin: one command that greets on the
// console, and a green square in the 3D view.

#include <string.h>

#include "vonex_plugin.h"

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

// The module's client: declares "plugin" (minor "hello"), "brontel" and "qgl",
// and hands the four functions above to the host.
CVonexPluginClient g_Client("hello", "hello plugin 1.0", &g_FuncTable, &g_QglTable, HelloInit, HelloName,
                            HelloCommands, HelloDispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_Client)
