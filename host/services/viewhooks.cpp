/*
 * Connects the GL table's hook entries to the two global window lists.
 */
#include "viewhooks.h"

#include <stdio.h>

CViewHooks g_ViewHooks;

void CViewHooks::DropAll()
{
    windows2D.DropAll();
    windows3D.DropAll();
}

void HostHookGL2DWindow(IGL2DWindow* pWindow)
{
    // Null is ignored; a window hooked twice is listed twice and needs two unhooks.
    if (pWindow)
        g_ViewHooks.windows2D.Hook(pWindow);
}

void HostUnHookGL2DWindow(IGL2DWindow* pWindow)
{
    if (!g_ViewHooks.windows2D.Unhook(pWindow))
        fprintf(stderr, "vekhost: UnHookGL2DWindow of a window that is not hooked\n");
}

void HostHookGL3DWindow(IGL3DWindow* pWindow)
{
    if (pWindow)
        g_ViewHooks.windows3D.Hook(pWindow);
}

void HostUnHookGL3DWindow(IGL3DWindow* pWindow)
{
    // Null is never listed, so it gets the message too.
    if (!g_ViewHooks.windows3D.Unhook(pWindow))
        fprintf(stderr, "vekhost: UnHookGL3DWindow of a window that is not hooked\n");
}
