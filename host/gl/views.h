// vekhost's GL and pictures: the "qgl" table, its trace, the offscreen
// context, the editor's views, their camera and grid, and PNG output.

#ifndef VEKHOST_VIEWS_H
#define VEKHOST_VIEWS_H

#include <string>

#include "camera.h"
#include "offscreen.h"
#include "scene.h"

// The editor's views: the three 2D views, numbered as VIEWTYPE, and the 3D one.
enum EViewKind
{
    VIEW_YZ,
    VIEW_XZ,
    VIEW_XY,
    VIEW_3D,
    VIEW_KIND_COUNT
};

// "3D", "XY top", "XZ front" or "YZ side".
const char* ViewName(EViewKind kind);

// A rectangle of the frame in pixels, from its bottom-left corner.
struct CViewport
{
    int x;
    int y;
    int width;
    int height;
};

// One view and its camera. A framed view follows what is drawn: its camera
// is placed anew at each redraw (the 3D one as FrameScene does), and left
// in orbit or plane for the user to steer from.
struct CView
{
    EViewKind kind = VIEW_3D;
    bool framed = true;
    COrbitCamera orbit;
    CPlaneCamera plane;
    // The last 2D grid's spacing, for its label.
    float gridSpacing = 0;
};

// The editor's views, drawn offscreen into one frame. What the 3D windows
// draw is measured in a pass that is not traced, only when the scene may
// have changed; then each view is drawn into its viewport: a 2D view with its
// grid and every hooked 2D window, the 3D view with a neutral background,
// the ground grid and every hooked 3D window.
class CEditorViews
{
public:
    CEditorViews(int width, int height, const CCameraPose* pPose);

    // The "draw" action: the 2D views YZ, XZ and XY, then the 3D view, each
    // over the whole frame; the picture left is the 3D view's. The first
    // draw creates the OpenGL context; false with a reason.
    bool Redraw(std::string& error);
    // Draws the 3D view alone and writes it to a PNG file.
    bool Render(const std::string& path, std::string& error);

    // Creates the OpenGL context if it is not there yet; false with a reason.
    bool Ready(std::string& error);
    // What the plugins draw may have changed: measure it again.
    void SceneChanged() { mbMeasured = false; }
    // Draws each view into its viewport; Ready must have succeeded.
    void DrawFrame(const EViewKind* kinds, const CViewport* viewports, int count);
    // Frames the view again (F), or resets its camera to the first one (R).
    void Frame(EViewKind kind);
    void Reset(EViewKind kind);

    CView& View(EViewKind kind) { return mViews[kind]; }
    const CSceneExtent& Scene() const { return mScene; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const unsigned char* Pixels() const { return mContext.Pixels(); }

private:
    void Measure(float aspect);
    void DrawView(CView& view, const CViewport& viewport);
    void Draw2DView(CView& view, const CViewport& viewport);
    void Draw3DView(CView& view, const CViewport& viewport);

    COffscreenContext mContext;
    int mWidth;
    int mHeight;
    bool mbHasPose;
    CCameraPose mPose;
    bool mbMeasured = false;
    CSceneExtent mScene;
    CView mViews[VIEW_KIND_COUNT];
};

#endif
