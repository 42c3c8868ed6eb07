#ifndef PLUGIN_H
#define PLUGIN_H

#include "igl.h"
#include "iplugin.h"
#include "vekplugin.h"
#include "vektypes.h"
#include "vonex.h"
#include "vyrlib.h"
#include "vyrview.h"

// The host's tables, filled through the module system before any entry point
// runs: console, dialogs and file types, and the GL calls and view hooks.
extern _VEKFuncTable_1 g_FuncTable;
extern _VEKQglTable g_QglTable;

// The host's console print function from g_FuncTable, typed so that the
// compiler checks every call's arguments against its format.
PFN_VYRPRINTF host_console();

// The host's main window, parent of the file dialog.
extern void* g_pMainWidget;

// The one loaded recording, drawn by render at every 3D redraw.
extern vyr_t g_vyr;
extern CVyrRender render;

extern const char* const PLUGIN_NAME;
extern const char* const PLUGIN_COMMANDS;
extern const char* const PLUGIN_ABOUT;

// The entry points the host calls through its "plugin" table.
VONEX_EXPORT const char* VEKPlug_Init(void* hApp, void* pMainWidget);
VONEX_EXPORT const char* VEKPlug_GetName();
VONEX_EXPORT const char* VEKPlug_GetCommandList();
VONEX_EXPORT void VEKPlug_Dispatch(const char* p, vec_t* vMin, vec_t* vMax, bool bSingleBrush);

// The plugin's side of the module system: provides "plugin" and requires the
// host's "brontel" and "qgl" tables.
class CVonexClientVyrview : public CVonexClient
{
public:
    bool RequestAPI(APIDescriptor_t* pAPI) override;
    const char* GetInfo() override;
    const char* GetName() override;
};

extern CVonexClientVyrview g_VonexClient;

// The server that enumerated the module; the module holds one reference on
// it for its whole life.
extern CVonexServer* g_pVonexServer;

VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer);

#endif
