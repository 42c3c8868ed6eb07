#include "plugin.h"

#include <string.h>

_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;
void* g_pMainWidget;
vyr_t g_vyr;

const char* const PLUGIN_NAME = "velotrace veiwer plugin";
const char* const PLUGIN_COMMANDS = "About...;-;Configure...;UNLOAD...;LOAD...";
const char* const PLUGIN_ABOUT = "velotrace viewer\n\nWritten by the vyrview developers";

// The module's name, which is also the minor name of its "plugin" API and the
// key of its file types.
static const char* const MODULE_NAME = "vyrview";

// Defined in this order so that the renderer exists before the module client,
// and the client is destroyed first.
CVyrRender render;
CVonexClientVyrview g_VonexClient;
CVonexServer* g_pVonexServer;

// The recording goes with the module: a host that unloads the plugin while a
// recording is loaded would otherwise lose its buffer.
__attribute__((destructor)) static void release_recording()
{
    vyr_cleanup(&g_vyr);
}

PFN_VYRPRINTF host_console()
{
    return g_FuncTable.m_pfnSysPrintf;
}

// Never hands a null pointer to the host's printf-style console.
static const char* shown(const char* text)
{
    return text ? text : "(null)";
}

const char* VEKPlug_Init(void*, void* pMainWidget)
{
    g_pMainWidget = pMainWidget;
    render.Register(&g_vyr);
    // The texts are the module's constants: the host may keep the pointers.
    filetype_t recordings("vyr files", "*.vyr_*.dat");
    g_FuncTable.m_pfnGetFileTypeRegistry()->RegisterFileType(MODULE_NAME, recordings);
    filetype_t everything("all files", "*.*");
    g_FuncTable.m_pfnGetFileTypeRegistry()->RegisterFileType(MODULE_NAME, everything);
    return PLUGIN_NAME;
}

const char* VEKPlug_GetName()
{
    return PLUGIN_NAME;
}

const char* VEKPlug_GetCommandList()
{
    return PLUGIN_COMMANDS;
}

static void load_from_dialog()
{
    const char* basepath = g_FuncTable.m_pfnReadProjectKey("basepath");
    host_console()("vyrview: basepath %s\n", shown(basepath));
    const char* filename = g_FuncTable.m_pfnFileDialog(g_pMainWidget, 1, "Load Velotrace file", basepath, MODULE_NAME);
    host_console()("vyrview: filename %s\n", shown(filename));
    vyr_load(&g_vyr, filename, host_console());
}

void VEKPlug_Dispatch(const char* p, vec_t*, vec_t*, bool)
{
    host_console()("vyrview: Command \"%s\"\n", p);
    if (!strcmp(p, "About..."))
        g_FuncTable.m_pfnMessageBox(nullptr, PLUGIN_ABOUT, "About", 0, nullptr);
    else if (!strcmp(p, "Configure..."))
        vyr_dump(&g_vyr, host_console());
    else if (!strcmp(p, "LOAD..."))
        load_from_dialog();
    else if (!strcmp(p, "UNLOAD..."))
        vyr_cleanup(&g_vyr);
}

bool CVonexClientVyrview::RequestAPI(APIDescriptor_t* pAPI)
{
    if (strcmp(pAPI->major_name, "plugin"))
    {
        Vnx_Printf("ERROR: RequestAPI( '%s' ) not found in '%s'\n", pAPI->major_name, GetInfo());
        return false;
    }
    _VEKPluginTable* pTable = static_cast<_VEKPluginTable*>(pAPI->mpTable);
    pTable->m_pfnVEKPlug_Init = VEKPlug_Init;
    pTable->m_pfnVEKPlug_GetName = VEKPlug_GetName;
    pTable->m_pfnVEKPlug_GetCommandList = VEKPlug_GetCommandList;
    pTable->m_pfnVEKPlug_Dispatch = VEKPlug_Dispatch;
    return true;
}

const char* CVonexClientVyrview::GetInfo()
{
    return "velotrace viewer plugin built " __DATE__ " " VONEX_CLIENT_INFO_VERSION;
}

const char* CVonexClientVyrview::GetName()
{
    return MODULE_NAME;
}

CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)
{
    if (strcmp(version, VONEX_INTERFACE_VERSION))
    {
        Vnx_Printf("ERROR: vonex API version mismatch: should be '" VONEX_INTERFACE_VERSION "', got '%s'\n", version);
        return nullptr;
    }
    g_pVonexServer = pServer;
    g_pVonexServer->IncRef();
    Set_Vnx_Printf(g_pVonexServer->Get_Vnx_Printf());
    g_VonexClient.AddAPI("plugin", MODULE_NAME, sizeof(_VEKPluginTable), VNX_PROVIDE, nullptr);
    g_VonexClient.AddAPI("brontel", nullptr, sizeof(_VEKFuncTable_1), VNX_REQUIRE, &g_FuncTable);
    g_VonexClient.AddAPI("qgl", nullptr, sizeof(_VEKQglTable), VNX_REQUIRE, &g_QglTable);
    return &g_VonexClient;
}
