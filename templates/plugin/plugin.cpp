// The myplugin editor plugin: a menu of two commands and a mark in the 3D
// view. The plugin writer's guide (share/doc/vonex/plugin-guide.md in the
// SDK) says what each host entry takes and returns.

#include <string.h>

#include "vonex_plugin.h"

namespace
{

// The host's tables, filled by the module system before any entry below runs.
_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;

const char* const PLUGIN_NAME = "myplugin";

// GL_LINES, as the host's GL table takes it (the module links no GL library).
const unsigned int LINES = 1;

// A window in the host's 3D view. It is a static object: the reference the
// host takes when it is hooked (IncRef) and gives back at unhook or when the
// host drops its hooks before unloading the module (DecRef) never deletes it.
class CMarkWindow : public IGL3DWindow
{
public:
    void IncRef() override {}
    void DecRef() override {}
    void Draw3D() override
    {
        g_QglTable.m_pfn_qglColor3f(1, 1, 0);
        g_QglTable.m_pfn_qglBegin(LINES);
        g_QglTable.m_pfn_qglVertex3f(0, 0, 0);
        g_QglTable.m_pfn_qglVertex3f(0, 0, 64);
        g_QglTable.m_pfn_qglEnd();
    }
};

CMarkWindow g_Mark;

const char* Init(void*, void*)
{
    g_QglTable.m_pfnHookGL3DWindow(&g_Mark);
    return PLUGIN_NAME;
}

const char* GetName()
{
    return PLUGIN_NAME;
}

// The menu: items separated by ';', "-" a separator.
const char* GetCommandList()
{
    return "About...;-;Hello...";
}

void Dispatch(const char* command, vec_t*, vec_t*, bool)
{
    if (strcmp(command, "About...") == 0)
        g_FuncTable.m_pfnMessageBox(nullptr, "myplugin\n\nbuilt with the Vonex SDK", "About", 0, nullptr);
    else if (strcmp(command, "Hello...") == 0)
        g_FuncTable.m_pfnSysPrintf("myplugin: hello\n");
}

CVonexPluginClient g_Client(PLUGIN_NAME, "myplugin 0.1", &g_FuncTable, &g_QglTable, Init, GetName,
                            GetCommandList, Dispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_Client)
