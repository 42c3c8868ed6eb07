#include "views.h"

#include <GL/gl.h>

#include "glbalance.h"
#include "gltrace.h"
#include "grid.h"
#include "pngwriter.h"
#include "services/plugincall.h"
#include "services/viewhooks.h"

namespace
{

// The world axes that a 2D view shows across, up and in depth.
const int VIEW_AXES[3][3] = {
    {1, 2, 0}, // YZ
    {0, 2, 1}, // XZ
    {0, 1, 2}, // XY
};

// 2D grid lines stand at least this many pixels apart.
const float GRID_MIN_PIXELS = 12.0f;

void ClearView(const CViewport& v)
{
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.18f, 0.18f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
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
        // A window whose drawing threw is drawn no more.
        auto draw = [pWindow] {
            CGLBalance balance;
            pWindow->Draw3D();
            balance.Check(ViewName(VIEW_3D));
        };
        if (!CallPlugin(VirtualTableOf(pWindow), "Draw3D", draw))
            g_ViewHooks.windows3D.Unhook(pWindow);
    });
}

float Aspect(const CViewport& v)
{
    return (float)v.width / v.height;
}

} // namespace

const char* ViewName(EViewKind kind)
{
    static const char* const NAMES[VIEW_KIND_COUNT] = {"YZ side", "XZ front", "XY top", "3D"};
    return NAMES[kind];
}

CEditorViews::CEditorViews(int width, int height, const CCameraPose* pPose)
    : mWidth(width), mHeight(height), mbHasPose(pPose != nullptr)
{
    if (pPose)
        mPose = *pPose;
    for (int kind = 0; kind < VIEW_KIND_COUNT; kind++)
        mViews[kind].kind = (EViewKind)kind;
    Reset(VIEW_3D);
}

void CEditorViews::Measure(float aspect)
{
    mScene = CSceneExtent();
    PrepareFraming(mScene, aspect);
    ClearView({0, 0, mWidth, mHeight});
    LoadIdentities();
    g_GLTrace.SetMeasuring(&mScene);
    Draw3DWindows();
    g_GLTrace.SetMeasuring(nullptr);
    mScene.ReportSkipped();
    mbMeasured = true;
}

void CEditorViews::Draw2DView(CView& view, const CViewport& viewport)
{
    const int* axes = VIEW_AXES[view.kind];
    float center[3], radius;
    SceneSphere(mScene.bounds, center, radius);
    if (view.framed)
        view.plane.Frame(mScene.bounds, axes);
    ClearView(viewport);
    float halfWidth = view.plane.halfHeight * Aspect(viewport);
    float mins[2] = {view.plane.center[0] - halfWidth, view.plane.center[1] - view.plane.halfHeight};
    float maxs[2] = {view.plane.center[0] + halfWidth, view.plane.center[1] + view.plane.halfHeight};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(mins[0], maxs[0], mins[1], maxs[1], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    view.gridSpacing = DrawPlaneGrid(mins, maxs, viewport.height, GRID_MIN_PIXELS);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(mins[0], maxs[0], mins[1], maxs[1], -(center[axes[2]] + 2 * radius), 2 * radius - center[axes[2]]);
    float m[16] = {0};
    for (int row = 0; row < 3; row++)
        m[axes[row] * 4 + row] = 1;
    m[15] = 1;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    VIEWTYPE vt = (VIEWTYPE)view.kind;
    g_ViewHooks.windows2D.ForEach([vt](IGL2DWindow* pWindow) {
        auto draw = [pWindow, vt] {
            CGLBalance balance;
            pWindow->Draw2D(vt);
            balance.Check(ViewName((EViewKind)vt));
        };
        if (!CallPlugin(VirtualTableOf(pWindow), "Draw2D", draw))
            g_ViewHooks.windows2D.Unhook(pWindow);
    });
}

void CEditorViews::Draw3DView(CView& view, const CViewport& viewport)
{
    const CBounds& bounds = mScene.bounds;
    float aspect = Aspect(viewport);
    CViewCamera camera;
    if (view.framed)
    {
        camera = FrameScene(mScene, aspect);
        view.orbit.Set(camera.pose, bounds);
    }
    else
        camera = PlaceCamera(view.orbit.pose, bounds);
    ClearView(viewport);
    ApplyCamera(camera, aspect);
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

void CEditorViews::DrawView(CView& view, const CViewport& viewport)
{
    if (view.kind == VIEW_3D)
        Draw3DView(view, viewport);
    else
        Draw2DView(view, viewport);
}

bool CEditorViews::Ready(std::string& error)
{
    return mContext.IsCreated() || mContext.Create(mWidth, mHeight, error);
}

void CEditorViews::DrawFrame(const EViewKind* kinds, const CViewport* viewports, int count)
{
    // Every pane has the frame's shape, so one measuring pass frames any.
    if (!mbMeasured)
        Measure((float)mWidth / mHeight);
    for (int i = 0; i < count; i++)
        DrawView(mViews[kinds[i]], viewports[i]);
    glFinish();
}

bool CEditorViews::Redraw(std::string& error)
{
    if (!Ready(error))
        return false;
    static const EViewKind ORDER[] = {VIEW_YZ, VIEW_XZ, VIEW_XY, VIEW_3D};
    const CViewport whole = {0, 0, mWidth, mHeight};
    const CViewport viewports[] = {whole, whole, whole, whole};
    SceneChanged();
    DrawFrame(ORDER, viewports, 4);
    return true;
}

bool CEditorViews::Render(const std::string& path, std::string& error)
{
    if (!Ready(error))
        return false;
    const EViewKind kind = VIEW_3D;
    const CViewport whole = {0, 0, mWidth, mHeight};
    SceneChanged();
    DrawFrame(&kind, &whole, 1);
    return WritePng(path, mWidth, mHeight, mContext.Pixels(), error);
}

void CEditorViews::Frame(EViewKind kind)
{
    mViews[kind].framed = true;
}

void CEditorViews::Reset(EViewKind kind)
{
    CView& view = mViews[kind];
    view.framed = !(kind == VIEW_3D && mbHasPose);
    if (!view.framed)
        view.orbit.Set(mPose, mScene.bounds);
}
