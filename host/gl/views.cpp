#include "views.h"

#include <GL/gl.h>

#include "diagnose/crashreport.h"
#include "gltrace.h"
#include "grid.h"
#include "pngwriter.h"
#include "scene.h"
#include "services/viewhooks.h"

namespace
{

// The world axes that a 2D view shows across, up and in depth.
const int VIEW_AXES[3][3] = {
    {1, 2, 0}, // YZ
    {0, 2, 1}, // XZ
    {0, 1, 2}, // XY
};

void ClearView(int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(0.18f, 0.18f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void LoadIdentities()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Draw3DWindows()
{
    g_ViewHooks.windows3D.ForEach([](IGL3DWindow* pWindow) {
        CPluginCall call(VirtualTableOf(pWindow), "Draw3D");
        pWindow->Draw3D();
    });
}

} // namespace

CEditorViews::CEditorViews(int width, int height, const CCameraPose* pPose)
    : mWidth(width), mHeight(height), mbHasPose(pPose != nullptr)
{
    if (pPose)
        mPose = *pPose;
}

void CEditorViews::Draw2DView(int view, const float center[3], float radius)
{
    const int* axes = VIEW_AXES[view];
    ClearView(mWidth, mHeight);
    float aspect = (float)mWidth / mHeight;
    float half = radius * 1.1f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(center[axes[0]] - half * aspect, center[axes[0]] + half * aspect, center[axes[1]] - half,
            center[axes[1]] + half, -(center[axes[2]] + 2 * radius), 2 * radius - center[axes[2]]);
    float m[16] = {0};
    for (int row = 0; row < 3; row++)
        m[axes[row] * 4 + row] = 1;
    m[15] = 1;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    VIEWTYPE vt = (VIEWTYPE)view;
    g_ViewHooks.windows2D.ForEach([vt](IGL2DWindow* pWindow) {
        CPluginCall call(VirtualTableOf(pWindow), "Draw2D");
        pWindow->Draw2D(vt);
    });
}

void CEditorViews::Draw3DView(const CSceneExtent& scene)
{
    const CBounds& bounds = scene.bounds;
    ClearView(mWidth, mHeight);
    float aspect = (float)mWidth / mHeight;
    ApplyCamera(mbHasPose ? PlaceCamera(mPose, bounds) : FrameScene(scene, aspect), aspect);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    DrawGroundGrid(bounds);
    glDepthMask(GL_TRUE);
    glLineWidth(2.0f);
    glColor4f(1, 1, 1, 1);
    Draw3DWindows();
    glLineWidth(1.0f);
    glDisable(GL_DEPTH_TEST);
}

bool CEditorViews::Redraw(std::string& error)
{
    if (!mContext.IsCreated() && !mContext.Create(mWidth, mHeight, error))
        return false;
    CSceneExtent scene;
    PrepareFraming(scene, (float)mWidth / mHeight);
    ClearView(mWidth, mHeight);
    LoadIdentities();
    g_GLTrace.SetMeasuring(&scene);
    Draw3DWindows();
    g_GLTrace.SetMeasuring(nullptr);
    float center[3], radius;
    SceneSphere(scene.bounds, center, radius);
    for (int view = YZ; view <= XY; view++)
        Draw2DView(view, center, radius);
    Draw3DView(scene);
    glFinish();
    return true;
}

bool CEditorViews::Render(const std::string& path, std::string& error)
{
    return Redraw(error) && WritePng(path, mWidth, mHeight, mContext.Pixels(), error);
}
