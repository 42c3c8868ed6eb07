// A plugin that draws a helix around the Z axis in every view, 2D and 3D,
// in red: seen from above it is a ring. Its one command prints a line.

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include "vonex_plugin.h"

namespace
{

_VEKFuncTable_1 g_funcs;
_VEKQglTable g_gl;

const int POINTS = 720;
const float RADIUS = 256;
const float HEIGHT = 256;
const float TURNS = 3;

void DrawHelix()
{
    g_gl.m_pfn_qglColor4f(1, 0, 0, 1);
    g_gl.m_pfn_qglBegin(GL_LINE_STRIP);
    for (int i = 0; i < POINTS; i++)
    {
        float t = (float)i / (POINTS - 1);
        float angle = t * TURNS * 2 * (float)M_PI;
        g_gl.m_pfn_qglVertex3f(RADIUS * cosf(angle), RADIUS * sinf(angle), HEIGHT * t);
    }
    g_gl.m_pfn_qglEnd();
}

class CHelixWindow : public IGL2DWindow, public IGL3DWindow
{
public:
    void IncRef() override {}
    void DecRef() override {}
    void Draw2D(VIEWTYPE) override { DrawHelix(); }
    void Draw3D() override { DrawHelix(); }
};

CHelixWindow g_window;

const char* HelixInit(void*, void*)
{
    g_gl.m_pfnHookGL2DWindow(&g_window);
    g_gl.m_pfnHookGL3DWindow(&g_window);
    return "helix plugin";
}

const char* HelixName()
{
    return "helix plugin";
}

const char* HelixCommands()
{
    return "Shout";
}

void HelixDispatch(const char* p, vec_t*, vec_t*, bool)
{
    if (strcmp(p, "Shout") == 0)
        g_funcs.m_pfnSysPrintf("helix: shout\n");
}

CVonexPluginClient g_client("helix", "helix fixture plugin", &g_funcs, &g_gl, HelixInit, HelixName, HelixCommands,
                            HelixDispatch);

} // namespace

VONEX_PLUGIN_ENTRY(g_client)
