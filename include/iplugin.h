// SPDX-License-Identifier: MIT
#ifndef IPLUGIN_H
#define IPLUGIN_H

#include "vektypes.h"

// "plugin" API: the entry points a plugin hands to the host. The host owns
// the table and sets m_nSize; the plugin fills the four entries.
typedef const char* (*PFN_VEKPLUG_INIT)(void* hApp, void* pMainWidget);
typedef const char* (*PFN_VEKPLUG_GETNAME)();
typedef const char* (*PFN_VEKPLUG_GETCOMMANDLIST)();
typedef void (*PFN_VEKPLUG_DISPATCH)(const char* p, vec_t* vMin, vec_t* vMax, bool bSingleBrush);

struct _VEKPluginTable
{
    int m_nSize;
    PFN_VEKPLUG_INIT m_pfnVEKPlug_Init;
    PFN_VEKPLUG_GETNAME m_pfnVEKPlug_GetName;
    PFN_VEKPLUG_GETCOMMANDLIST m_pfnVEKPlug_GetCommandList;
    PFN_VEKPLUG_DISPATCH m_pfnVEKPlug_Dispatch;
};

#if defined(__i386__)
static_assert(sizeof(_VEKPluginTable) == 20, "the plugin table is 20 bytes in the 32-bit reference build");
#endif

#endif
