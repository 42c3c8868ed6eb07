// The myplugin editor plugin: a menu of three commands and a mark in the 3D
// view, whose height a mark file of its own sets (sample.mark). The plugin writer's guide (share/doc/vonex/plugin-guide.md in the
// SDK) says what each host entry takes and returns.

#include <stdio.h>
#include <stdlib.h>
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

// The mark's height, which Open... reads from a mark file: one number.
float g_Height = 64;
const float MAX_HEIGHT = 4096;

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
        g_QglTable.m_pfn_qglVertex3f(0, 0, g_Height);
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
    return "About...;-;Hello...;Open...";
}

// Reads a mark file chosen in the file dialog; a file that holds no height
// leaves the mark as it was.
void OpenMark()
{
    const char* path = g_FuncTable.m_pfnFileDialog(nullptr, 1, "Open a mark", nullptr, PLUGIN_NAME);
    if (!path)
        return;
    char text[32] = {0};
    FILE* file = fopen(path, "r");
    bool read = file && fread(text, 1, sizeof text - 1, file) > 0;
    if (file)
        fclose(file);
    char* end = text;
    float height = read ? strtof(text, &end) : 0;
    read = end != text && height > 0 && height <= MAX_HEIGHT;
    if (!read)
    {
        g_FuncTable.m_pfnSysPrintf("myplugin: %s holds no mark height\n", path);
        return;
    }
    g_Height = height;
    g_FuncTable.m_pfnSysPrintf("myplugin: a mark %g high from %s\n", height, path);
}

void Dispatch(const char* command, vec_t*, vec_t*, bool)
{
    if (strcmp(command, "About...") == 0)
        g_FuncTable.m_pfnMessageBox(nullptr, "myplugin\n\nbuilt with the Vonex SDK", "About", 0, nullptr);
    else if (strcmp(command, "Hello...") == 0)
        g_FuncTable.m_pfnSysPrintf("myplugin: hello\n");
    else if (strcmp(command, "Open...") == 0)
        OpenMark();
}

CVonexPluginClient g_Client(PLUGIN_NAME, "myplugin 0.1", &g_FuncTable, &g_QglTable, Init, GetName,
                            GetCommandList, Dispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_Client)
