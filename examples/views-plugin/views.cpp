// Drawing in the 2D views: one window hooked for both kinds of view draws a
// box in the 3D view, and in each 2D view the box's outline in the plane
// that view shows, in the view's own colour. A 2D view looks along one axis
// (VIEWTYPE names the two it shows); the host sets up its projection, so
// the plugin draws in world coordinates, as in 3D.

#include <string.h>

#include "vonex_plugin.h"

namespace
{

_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;

const unsigned int GL_LINE_LOOP = 2;
const float HALF = 64;

// The axes a 2D view shows, as indexes into x, y, z, and its colour.
struct CViewAxes
{
    int across;
    int up;
    float colour[3];
};

CViewAxes AxesOf(VIEWTYPE vt)
{
    switch (vt)
    {
    case YZ:
        return {1, 2, {1, 0, 0}};
    case XZ:
        return {0, 2, {0, 1, 0}};
    case XY:
    default:
        return {0, 1, {0, 0, 1}};
    }
}

class CBoxWindow : public IGL2DWindow, public IGL3DWindow
{
public:
    // Both interfaces share the one static object: the host's references
    // never delete it.
    void IncRef() override {}
    void DecRef() override {}

    void Draw2D(VIEWTYPE vt) override
    {
        CViewAxes axes = AxesOf(vt);
        g_QglTable.m_pfn_qglColor3fv(axes.colour);
        g_QglTable.m_pfn_qglBegin(GL_LINE_LOOP);
        const float corners[4][2] = {{-HALF, -HALF}, {HALF, -HALF}, {HALF, HALF}, {-HALF, HALF}};
        for (const auto& corner : corners)
        {
            float point[3] = {0, 0, 0};
            point[axes.across] = corner[0];
            point[axes.up] = corner[1];
            g_QglTable.m_pfn_qglVertex3fv(point);
        }
        g_QglTable.m_pfn_qglEnd();
    }

    void Draw3D() override
    {
        g_QglTable.m_pfn_qglColor3f(1, 1, 1);
        for (float z : {-HALF, HALF})
        {
            g_QglTable.m_pfn_qglBegin(GL_LINE_LOOP);
            g_QglTable.m_pfn_qglVertex3f(-HALF, -HALF, z);
            g_QglTable.m_pfn_qglVertex3f(HALF, -HALF, z);
            g_QglTable.m_pfn_qglVertex3f(HALF, HALF, z);
            g_QglTable.m_pfn_qglVertex3f(-HALF, HALF, z);
            g_QglTable.m_pfn_qglEnd();
        }
    }
};

CBoxWindow g_window;

const char* ViewsInit(void*, void*)
{
    g_QglTable.m_pfnHookGL2DWindow(&g_window);
    g_QglTable.m_pfnHookGL3DWindow(&g_window);
    return "views";
}

const char* ViewsName()
{
    return "views";
}

const char* ViewsCommands()
{
    return "About...";
}

void ViewsDispatch(const char* command, vec_t*, vec_t*, bool)
{
    if (strcmp(command, "About...") == 0)
        g_FuncTable.m_pfnMessageBox(nullptr, "a box in every view", "About", 0, nullptr);
}

CVonexPluginClient g_Client("views", "views plugin 1.0", &g_FuncTable, &g_QglTable, ViewsInit, ViewsName,
                            ViewsCommands, ViewsDispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_Client)
