// SPDX-License-Identifier: MIT
#ifndef IPLUGIN_H
#define IPLUGIN_H

#include "vektypes.h"

/// @file iplugin.h
/// The "plugin" API: what a plugin hands to the host.

/// "plugin" API: the entry points a plugin hands to the host. The host owns
/// the table and sets m_nSize; the plugin fills the four entries.
typedef const char* (*PFN_VEKPLUG_INIT)(void* hApp, void* pMainWidget);
typedef const char* (*PFN_VEKPLUG_GETNAME)();
typedef const char* (*PFN_VEKPLUG_GETCOMMANDLIST)();
typedef void (*PFN_VEKPLUG_DISPATCH)(const char* p, vec_t* vMin, vec_t* vMax, bool bSingleBrush);

struct _VEKPluginTable
{
    /// sizeof(_VEKPluginTable), set by the host.
    int m_nSize;
    /// Called once after resolution with the host's application and main window (placeholders in vekhost):
    /// hook windows and register file types here; returns the plugin's name.
    PFN_VEKPLUG_INIT m_pfnVEKPlug_Init;
    /// The plugin's name, which vekhost shows in its menu and messages.
    PFN_VEKPLUG_GETNAME m_pfnVEKPlug_GetName;
    /// The menu: items separated by ';', "-" a separator; vekhost lists it with commands.
    PFN_VEKPLUG_GETCOMMANDLIST m_pfnVEKPlug_GetCommandList;
    /// Runs the picked item, given its exact text and the selection's bounds (zero in vekhost).
    PFN_VEKPLUG_DISPATCH m_pfnVEKPlug_Dispatch;
};

#if defined(__i386__)
static_assert(sizeof(_VEKPluginTable) == 20, "the plugin table is 20 bytes in the 32-bit reference build");
#endif

#endif
