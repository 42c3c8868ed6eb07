/*
 * Draws what the hooked plugin windows produce, together with the host's grids, layers, map,
 * heatmap and marks, into one GL context, then burns ticks, scales and legends straight into its
 * pixels. DrawFrame is the path of a frame: a measuring pass if the last one is out of date, the
 * heatmap and colour ramp if stale, one drawing pass per pane, and the overlays last. Measuring
 * fills mScene, which the cameras are fitted to, and mDrawn, the captured vertices that picking,
 * statistics, measuring and KeepLayer read. Results derived from these are cached behind stale
 * flags, so code that changes layers, names or settings has to set the matching ones. Calls that
 * need the capture first go through Ready, for the context, and then MeasureIfChanged.
 */
#include "views.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>

#include <set>

#include "axes.h"
#include "glbalance.h"
#include "gltrace.h"
#include "grid.h"
#include "pathmarks.h"
#include "pathmeasure.h"
#include "pngwriter.h"
#include "scalebar.h"
#include "services/plugincall.h"
#include "services/terminaltext.h"
#include "services/viewhooks.h"
#include "stripthinner.h"

namespace
{

// 2D grid lines stand at least this many pixels apart.
const float GRID_MIN_PIXELS = 12.0f;

// glClear ignores the viewport and obeys the scissor box, so the scissor test keeps the clearing
// inside this pane; without it one pane would wipe the others. It obeys the depth mask too, so
// code that turns the mask off has to turn it on again, as DrawLayers does.
void ClearView(const CViewport& v)
{
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.18f, 0.18f, 0.18f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// The depth state the paths are drawn in.
void SetPathDepth()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
}

// Takes any earlier frame's camera out of effect before the plugins are measured. The modelview
// matrix is left current, so a plugin's own transforms act on that one and not on the projection.
void LoadIdentities()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The first time a plugin draws vertices that the framing cannot use, one
// line names it and the entry: such a vertex is a bug in the plugin (a NaN
// from a division by zero, an unset coordinate).
void ReportUnusable(long count)
{
    const char* who;
    const char* what;
    RunningPluginCall(who, what);
    static std::set<std::string> s_told;
    // The set holds the plugin's name alone, so another window or entry of the same plugin stays
    // quiet after the first line.
    if (!s_told.insert(who).second)
        return;
    // Flushed so that, where both streams end in the same place, the warning follows what was
    // printed before it.
    fflush(stdout);
    fprintf(stderr,
            "vekhost: warning: %s drew %ld vertices in %s that are not finite or lie beyond %.0f on an axis; they "
            "are left out of the framing\n",
            who, count, what, SCENE_LIMIT);
}

// Draws every hooked 3D window; in a measuring pass (pMeasured), what each
// one drew is settled into the extent after it, so that vertices left out
// are told of as that window's.
void Draw3DWindows(CSceneExtent* pMeasured)
{
    g_ViewHooks.windows3D.ForEach([pMeasured](IGL3DWindow* pWindow) {
        // A window whose drawing threw is drawn no more.
        auto draw = [pWindow, pMeasured] {
            // skipped is a running total over the windows, so the count before the call is kept
            // and the difference reported: 5 before and 8 after make 3 for this window.
            long skipped = pMeasured ? pMeasured->skipped : 0;
            CGLBalance balance;
            pWindow->Draw3D();
            balance.Check(ViewName(VIEW_3D));
            if (!pMeasured)
                return;
            // Settled before the count is read, or this window's last vertices would be charged to
            // the next one. ReportUnusable asks which plugin call is running, so it has to be
            // called from inside draw, while CallPlugin is still at work.
            g_GLTrace.Settle();
            if (pMeasured->skipped > skipped)
                ReportUnusable(pMeasured->skipped - skipped);
        };
        // The window is unhooked from within ForEach, which therefore has to bear the removal of
        // the entry it is visiting.
        if (!CallPlugin(VirtualTableOf(pWindow), "Draw3D", draw, ENTRY_DRAW))
            g_ViewHooks.windows3D.Unhook(pWindow);
    });
}

// The cast comes before the division, so 800 by 600 gives 1.33 and not 1. The height must not be
// zero.
float Aspect(const CViewport& v)
{
    return (float)v.width / v.height;
}

// The rectangle a plane camera shows, across and up.
void PlaneRect(const CPlaneCamera& plane, const CViewport& viewport, float mins[2], float maxs[2])
{
    // The half height is the camera's own and the width follows from the pane's shape. With center
    // (10, 5), halfHeight 30 and a pane of 800 by 600, halfWidth is 40 and the rectangle runs from
    // (-30, -25) to (50, 35).
    float halfWidth = plane.halfHeight * Aspect(viewport);
    mins[0] = plane.center[0] - halfWidth;
    mins[1] = plane.center[1] - plane.halfHeight;
    maxs[0] = plane.center[0] + halfWidth;
    maxs[1] = plane.center[1] + plane.halfHeight;
}

// The world seen along a view's depth axis: its across and up axes on the
// screen, the scene's whole depth inside the clipping range.
void ApplyPlaneCamera(const CPlaneCamera& plane, const int axes[3], const CViewport& viewport, const CBounds& bounds)
{
    float center[3], radius, mins[2], maxs[2];
    SceneSphere(bounds, center, radius);
    PlaneRect(plane, viewport, mins, maxs);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The eye looks down its negative z axis, so glOrtho's near and far are negated depths, and
    // greater depths lie nearer the camera. With the sphere's center at depth 10 and a radius of
    // 5, near is -20 and far is 0, which keeps depths 0 to 20: two radii to each side.
    glOrtho(mins[0], maxs[0], mins[1], maxs[1], -(center[axes[2]] + 2 * radius), 2 * radius - center[axes[2]]);
    float m[16] = {0};
    // The matrix is stored column by column, so this sends world axis axes[row] to eye axis row.
    // Axes {0, 2, 1} set m[0], m[9] and m[6]: x runs across, z runs up and y becomes the depth.
    for (int row = 0; row < 3; row++)
        m[axes[row] * 4 + row] = 1;
    m[15] = 1;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
}

// Serves the short constructor: what is not set here keeps the defaults of CViewSettings. The pose
// is copied, so the pointer need not outlive the call, and a null one leaves the camera to be
// fitted to the scene.
CViewSettings SizedSettings(int width, int height, const CCameraPose* pPose)
{
    CViewSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hasPose = pPose != nullptr;
    if (pPose)
        settings.pose = *pPose;
    return settings;
}

void PrintLine(const std::string& line)
{
    // A layer's name is a file name from the command line.
    PrintfTerminalText(stdout, "vekhost: 3D view: %s\n", line.c_str());
}

} // namespace

const char* ViewName(EViewKind kind)
{
    return ViewDef(kind).name;
}

CEditorViews::CEditorViews(const CViewSettings& settings)
    : mSettings(settings), mWidth(settings.width), mHeight(settings.height)
{
    // A heatmap lies on a plane: it is seen from above unless a side is named.
    if (mSettings.heatmap != HEAT_OFF && !CameraPreset(mSettings.preset).orthographic)
        mSettings.preset = PRESET_TOP;
    // A view's kind is also its index in mViews. Reset copies the preset out of mSettings, so it
    // has to follow the heatmap's change of it above.
    for (int kind = 0; kind < VIEW_KIND_COUNT; kind++)
        mViews[kind].kind = (EViewKind)kind;
    Reset(VIEW_3D);
}

CEditorViews::CEditorViews(int width, int height, const CCameraPose* pPose)
    : CEditorViews(SizedSettings(width, height, pPose))
{
}

// Runs the 3D windows once with the trace listening. PrepareFraming sees the extent before any
// vertex is added to it, here as in LayerExtent and FramedExtent, and the layers are merged last,
// so that mScene ends up holding both them and the new drawing.
void CEditorViews::Measure(float aspect)
{
    mScene = CSceneExtent();
    PrepareFraming(mScene, aspect);
    ClearView({0, 0, mWidth, mHeight});
    LoadIdentities();
    mDrawn.Clear();
    g_GLTrace.SetMeasuring(&mScene, mSettings.capture ? &mDrawn : nullptr);
    Draw3DWindows(&mScene);
    // Until this call the trace holds pointers to mScene and mDrawn, so it is detached before
    // either is reset or merged below.
    g_GLTrace.SetMeasuring(nullptr);
    mbMeasured = true;
    mbRampStale = true;
    mbPickStale = true;
    // What went over a frame's limits is not drawn, framed or kept: the
    // views show the host's own drawing until the scene changes.
    mbDropped = g_GLTrace.Overflowed();
    if (mbDropped)
    {
        // The extent is begun again from nothing, since it already holds part of the dropped
        // frame. mbDropped also keeps DrawPaths from calling the plugins, and makes Render refuse
        // the picture.
        mDroppedFrames++;
        mScene = CSceneExtent();
        PrepareFraming(mScene, aspect);
        mDrawn.Clear();
    }
    // Every view frames every layer with what is drawn now.
    mScene.Merge(LayerExtent(aspect));
}

// mLayerAspect is the aspect the cached extent was built for. Zero, which no pane has, marks it
// stale: Resize, DropNewestLayer and ClearLayers set it so.
const CSceneExtent& CEditorViews::LayerExtent(float aspect)
{
    if (mLayerAspect == aspect)
        return mLayerExtent;
    mLayerExtent = CSceneExtent();
    PrepareFraming(mLayerExtent, aspect);
    const CPointStore& points = mLayers.Paths().Vertices();
    // The cast reads the store as packed triples of floats, so its points must stay three floats
    // with no padding.
    mLayerExtent.AddBatch(reinterpret_cast<const float(*)[3]>(points.data()), points.size());
    mLayerAspect = aspect;
    return mLayerExtent;
}

void CEditorViews::DrawLayers()
{
    if (!mbShowLayers)
        return;
    // The layers leave the depth buffer as it was: what the plugins draw
    // next, the shown file, lies over every layer wherever they cross.
    glDepthMask(GL_FALSE);
    mLayers.Draw(!mSettings.exactLines);
    glDepthMask(GL_TRUE);
}

void CEditorViews::DrawMarks(const CViewport& viewport)
{
    // The runs point into mLayers and mDrawn, so the list is built anew on each call and not
    // reused after the layers change. The current drawing goes last, with a null colour where each
    // layer has its own.
    mMarkRuns.clear();
    if (mbShowLayers)
        for (size_t i = 0; i < mLayers.Layers().size(); i++)
        {
            const CDrawnLayer& layer = mLayers.Layers()[i];
            mMarkRuns.push_back({&mLayers.Paths(), layer.firstStrip, layer.stripCount, LayerColor(i)});
        }
    mMarkRuns.push_back({&mDrawn, 0, mDrawn.Strips().size(), nullptr});
    DrawPathMarks(mMarkRuns, viewport, mSettings.marks, mSettings.mark);
}

// Measuring makes GL calls, so Ready must have succeeded before. While mbMeasured holds, further
// calls do nothing and the capture stays as it is.
void CEditorViews::MeasureIfChanged()
{
    // Every pane has the frame's shape, so one measuring pass frames any.
    if (!mbMeasured)
        Measure((float)mWidth / mHeight);
}

void CEditorViews::Draw2DView(CView& view, const CViewport& viewport)
{
    const int* axes = ViewDef(view.kind).axes;
    // A framed view is fitted again on each draw and so follows the scene; with framed off, the
    // plane stays where it was left.
    if (view.framed)
        view.plane.Frame(mScene.bounds, axes);
    ClearView(viewport);
    float mins[2], maxs[2];
    PlaneRect(view.plane, viewport, mins, maxs);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The grid is drawn in the plane's own two coordinates, with depth -1 to 1 and no modelview.
    // It has to come before ApplyPlaneCamera, which replaces both matrices with those for world
    // coordinates.
    glOrtho(mins[0], maxs[0], mins[1], maxs[1], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    view.gridSpacing = DrawPlaneGrid(mins, maxs, viewport.height, GRID_MIN_PIXELS);
    ApplyPlaneCamera(view.plane, axes, viewport, mScene.bounds);
    glLineWidth(2.0f);
    DrawLayers();
    glLineWidth(1.0f);
    // The plugins start from white and a line width of 1, whatever the layers were drawn with.
    glColor4f(1, 1, 1, 1);
    // The casts here and back again in the lambda rely on EViewKind and VIEWTYPE giving the views
    // the same numbers.
    VIEWTYPE vt = (VIEWTYPE)view.kind;
    // Read after the host's grid and layers are drawn, so that view.drawn counts only what the
    // windows add.
    unsigned long before = g_GLTrace.DrawnVertices();
    g_ViewHooks.windows2D.ForEach([vt](IGL2DWindow* pWindow) {
        auto draw = [pWindow, vt] {
            CGLBalance balance;
            pWindow->Draw2D(vt);
            balance.Check(ViewName((EViewKind)vt));
        };
        if (!CallPlugin(VirtualTableOf(pWindow), "Draw2D", draw, ENTRY_DRAW))
            g_ViewHooks.windows2D.Unhook(pWindow);
    });
    view.drawn = g_GLTrace.DrawnVertices() - before;
}

// The reference is to mScene or to mBoxExtent, which the next call or measuring pass rewrites, so
// it is for use at once. When there are no paths, heatmap or map, the empty mScene comes back.
const CSceneExtent& CEditorViews::FramedExtent(float aspect)
{
    // A heatmap frames every run it counts, the layers' too; the map is
    // framed only when nothing else is drawn.
    bool heat = mSettings.heatmap != HEAT_OFF && !mHeat.Bounds().empty;
    if (!heat && (!mScene.bounds.empty || mMap.Empty()))
        return mScene;
    mBoxExtent = CSceneExtent();
    PrepareFraming(mBoxExtent, aspect);
    mBoxExtent.AddCorners(heat ? mHeat.Bounds() : mMap.Bounds());
    return mBoxExtent;
}

// Two opposite corners are enough to grow one box by another: paths from 0 to 10 in z and a map
// from -5 to 4 give -5 to 10. With no paths the map's bounds stand alone, and they may be empty
// too.
CBounds CEditorViews::DepthBounds() const
{
    // The map that reaches beyond the paths is not cut off by the depth range.
    CBounds bounds = mScene.bounds;
    if (!mMap.Empty() && !bounds.empty)
        for (const float* corner : {mMap.Bounds().mins, mMap.Bounds().maxs})
            bounds.Add(corner[0], corner[1], corner[2]);
    return bounds.empty ? mMap.Bounds() : bounds;
}

void CEditorViews::ApplyPreset(CView& view, const CViewport& viewport)
{
    float aspect = Aspect(viewport);
    const CSceneExtent& framed = FramedExtent(aspect);
    // Framing and depth are kept apart: framed decides what fills the pane, while depth only
    // widens the clipping range, so a large map does not make the paths look small.
    const CBounds depth = DepthBounds();
    if (CameraPreset(view.preset).orthographic)
    {
        const int* axes = CameraPreset(view.preset).axes;
        if (view.framed)
            view.plane.Frame(framed.bounds, axes);
        ApplyPlaneCamera(view.plane, axes, viewport, depth);
        return;
    }
    CViewCamera camera;
    if (view.framed)
    {
        camera = PlaceCamera(FrameScene(framed, aspect).pose, depth);
        // The fitted pose is stored in the orbit, so that once framed is turned off the camera
        // carries on from where the last framed draw had it.
        view.orbit.Set(camera.pose, framed.bounds);
    }
    else
        camera = PlaceCamera(view.orbit.pose, depth);
    ApplyCamera(camera, aspect);
    // The height seen at distance d is 2 * d * tan(fovy / 2), and dividing degrees by 360 rather
    // than 180 takes the half angle. A fovy of 90, a distance of 300 and a pane 600 high give 1
    // unit per pixel. This holds only at the orbit's distance, as nearer things look larger.
    view.unitsPerPixel = 2 * view.orbit.distance * tanf(camera.fovy * (float)M_PI / 360) / viewport.height;
}

void CEditorViews::DrawMap(const CViewport& viewport)
{
    if (mMap.Empty() || mSettings.mapStyle == MAP_OFF)
        return;
    mMapDrawing.Draw(mMap, mSettings.mapStyle);
    if (!mSettings.mapSeeThrough)
        return;
    // Seen through, the paths are drawn over the map wherever they pass.
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    // Only the depth goes: the map's colours stay, but its surface no longer hides paths behind
    // it. The scissor box spares the other panes' depth.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

bool CEditorViews::LoadMap(const std::string& path, std::string& error)
{
    if (!mMap.Import(path, error))
        return false;
    // No new measuring pass is needed, because FramedExtent and DepthBounds ask the map for its
    // bounds on each draw.
    mMapDrawing.MeshChanged();
    return true;
}

void CEditorViews::Draw3DView(CView& view, const CViewport& viewport)
{
    ClearView(viewport);
    ApplyPreset(view, viewport);
    // The matrices are read back as soon as the camera is set, before any drawing can change them.
    // PickVertex projects with this copy.
    glGetFloatv(GL_MODELVIEW_MATRIX, view.screen.model);
    glGetFloatv(GL_PROJECTION_MATRIX, view.screen.projection);
    view.screen.width = viewport.width;
    view.screen.height = viewport.height;
    // Everything the host draws here is drawn in the depth state of the
    // paths: another would be another shader for the renderer to build,
    // which costs a small picture's run more than its drawing. The grid
    // lies under everything, at the far end of the depth range, where it
    // passes against the cleared buffer and leaves it as it was.
    SetPathDepth();
    // Each fragment of the grid gets depth 1, equal to the cleared buffer, and passes only because
    // SetPathDepth compares with GL_LEQUAL; GL_LESS would lose the grid. The range goes back to 0
    // to 1 before anything that needs real depths.
    glDepthRange(1, 1);
    DrawGroundGrid(mScene.bounds);
    glDepthRange(0, 1);
    DrawMap(viewport);
    if (mSettings.heatmap != HEAT_OFF)
    {
        // The heatmap stands for the paths, over everything else the scene
        // holds, on the plane nearest the camera.
        glDisable(GL_DEPTH_TEST);
        DrawHeatGrid(mHeat, mHeat.Bounds().maxs[mHeat.Axes()[2]]);
        // Paths, marks and picked nodes are left out under a heatmap. The depth test stays off, as
        // it does at the normal end.
        return;
    }
    glLineWidth(2.0f);
    DrawPaths();
    glLineWidth(1.0f);
    // The marks go over everything, at the near end.
    if (mSettings.marks || mSettings.mark >= 0)
    {
        // Set again because the plugins have drawn since and may have changed the depth state. At
        // depth 0 the marks pass against whatever is in the buffer.
        SetPathDepth();
        glDepthRange(0, 0);
        DrawMarks(viewport);
        glDepthRange(0, 1);
    }
    if (!mPicked.empty())
    {
        // The picked marks share depth 0 with the marks before them and still pass, by GL_LEQUAL,
        // so they come out on top.
        SetPathDepth();
        glDepthRange(0, 0);
        std::vector<CDrawnPaths::CPoint> picked;
        for (const CPathNode& node : mPicked)
            picked.push_back(node.position);
        DrawPickedMarks(picked, viewport);
        glDepthRange(0, 1);
    }
    glDisable(GL_DEPTH_TEST);
}

// Colouring works on the capture, so it needs mSettings.capture: without it mDrawn stays empty and
// the current drawing would not appear. Colours(0) belongs to the layers and Colours(1) to the
// current drawing, in the order RefreshRamp passes them.
void CEditorViews::DrawPaths()
{
    if (mSettings.colour == COLOUR_OFF)
    {
        DrawLayers();
        glColor4f(1, 1, 1, 1);
        if (!mbDropped)
            Draw3DWindows(nullptr);
        return;
    }
    // Coloured, the shown file is the host's drawing too: the captured
    // vertices, each in its value's colour, instead of the plugin's call.
    if (mbShowLayers)
        DrawColouredPaths(mLayers.Paths(), mColouring.Colours(0));
    if (!mbDropped)
        DrawColouredPaths(mDrawn, mColouring.Colours(1));
}

// The runs point into mLayers and mDrawn and are good only until either changes. Hidden layers are
// not counted, so a change of mbShowLayers has to set mbRampStale for the heatmap to follow.
std::vector<CHeatRun> CEditorViews::Runs() const
{
    std::vector<CHeatRun> runs;
    if (mbShowLayers)
        for (const CDrawnLayer& layer : mLayers.Layers())
            runs.push_back({&mLayers.Paths(), layer.firstStrip, layer.stripCount});
    if (!mDrawn.Empty())
        runs.push_back({&mDrawn, 0, mDrawn.Strips().size()});
    return runs;
}

// Has to run after measuring, since it reads mDrawn, and before the views are drawn, since the
// camera is fitted to the heatmap's bounds.
void CEditorViews::RefreshRamp()
{
    const CView& view = mViews[VIEW_3D];
    // The heatmap lies in the plane the camera faces, or in the top view's plane for a perspective
    // preset. A change of plane means counting again, even when the paths are the same.
    ECameraPreset heatPreset = CameraPreset(view.preset).orthographic ? view.preset : PRESET_TOP;
    if (mSettings.heatmap != HEAT_OFF && heatPreset != mHeatPreset)
    {
        mHeatPreset = heatPreset;
        mbRampStale = true;
    }
    if (!mbRampStale)
        return;
    mbRampStale = false;
    if (mSettings.heatmap != HEAT_OFF)
        mHeat.Build(Runs(), CameraPreset(mHeatPreset).axes, mSettings.heatmap, mSettings.heatmapCell);
    if (mSettings.colour == COLOUR_OFF)
        return;
    std::vector<CColourRun> layerRuns;
    // Unlike the heatmap's runs, the layers are passed to the colouring whether they are shown or
    // not.
    for (const CDrawnLayer& layer : mLayers.Layers())
        layerRuns.push_back({layer.firstStrip, layer.stripCount, layer.name});
    const std::vector<CColourRun> currentRun = {{0, mDrawn.Strips().size(), mCurrentName}};
    mColouring.Update(mSettings.colour, {&mLayers.Paths(), &mDrawn}, {layerRuns, currentRun});
}

void CEditorViews::BurnScaleBars(const EViewKind* kinds, const CViewport* viewports, int count)
{
    CScaleBar bar;
    // A heatmap that counted nothing gets no bar, and the colour ramp's bar does not take its
    // place, because Draw3DView draws no coloured paths while a heatmap is on.
    if (mSettings.heatmap != HEAT_OFF && mHeat.Columns() > 0)
    {
        bar.title =
            std::string(HeatMeasure(mSettings.heatmap).unit) + ", cells of " + ScaleLabel(mHeat.Cell()) + " units";
        // The scale is logarithmic and so cannot begin at zero; it begins at a count of one.
        bar.low = 1;
        bar.high = mHeat.Max();
        bar.logarithmic = true;
    }
    else if (mSettings.heatmap == HEAT_OFF && mSettings.colour != COLOUR_OFF)
    {
        bar.title = mColouring.Title();
        bar.low = mColouring.Low();
        bar.high = mColouring.High();
    }
    else
        return;
    for (int i = 0; i < count; i++)
        if (kinds[i] == VIEW_3D)
            BurnScaleBar(bar, viewports[i], mWidth, mHeight, mContext.MutablePixels());
}

void CEditorViews::CycleHeatmap()
{
    mSettings.heatmap = (EHeatMeasure)((mSettings.heatmap + 1) % HEAT_MEASURE_COUNT);
    CView& view = mViews[VIEW_3D];
    // Only a perspective view is turned to the top; a side already chosen is kept. Switching the
    // heatmap off again does not bring the former preset back.
    if (mSettings.heatmap != HEAT_OFF && !CameraPreset(view.preset).orthographic)
        SetPreset(PRESET_TOP);
    mbRampStale = true;
    mbLegendStale = true;
}

// The colours are worked out from vertices already captured, so the ramp and the legend go stale
// but no measuring pass is needed.
void CEditorViews::CycleColour()
{
    mSettings.colour = (EColourBy)((mSettings.colour + 1) % COLOUR_BY_COUNT);
    mbRampStale = true;
    mbLegendStale = true;
}

void CEditorViews::DrawView(CView& view, const CViewport& viewport)
{
    if (view.kind == VIEW_3D)
        Draw3DView(view, viewport);
    else
        Draw2DView(view, viewport);
}

// The context is created on first use, at the size held then; the short circuit keeps later calls
// from creating another.
bool CEditorViews::Ready(std::string& error)
{
    return mContext.IsCreated() || mContext.Create(mWidth, mHeight, error);
}

bool CEditorViews::Resize(int width, int height, std::string& error)
{
    if (width == mWidth && height == mHeight)
        return true;
    if (!mContext.Resize(width, height, error))
        return false;
    // The size is stored only after the context has taken it, so a failure leaves mWidth and
    // mHeight as they were. The legend is composed for the image's height and the extents for its
    // aspect, so both are redone.
    mWidth = width;
    mHeight = height;
    mbLegendStale = true;
    mLayerAspect = 0;
    SceneChanged();
    return true;
}

void CEditorViews::DrawFrame(const EViewKind* kinds, const CViewport* viewports, int count)
{
    MeasureIfChanged();
    g_StripThinner.SetEnabled(!mSettings.exactLines);
    RefreshRamp();
    for (int i = 0; i < count; i++)
        DrawView(mViews[kinds[i]], viewports[i]);
    // The overlays write into the pixels directly, so GL has to be done with them first.
    glFinish();
    // The legend's colours are the layers' own, which a ramp replaces.
    bool legend = mbShowLayers && mSettings.heatmap == HEAT_OFF && mSettings.colour == COLOUR_OFF;
    // The legend is composed only when it will be seen; while a ramp or heatmap hides it, the
    // stale flag waits.
    if (mbLegendStale && legend)
    {
        mLegend.Compose(mLayers.Layers(), mLayers.Paths(), mCurrentName, mDrawn, mHeight);
        mbLegendStale = false;
    }
    for (int i = 0; i < count; i++)
        BurnOverlays(mViews[kinds[i]], viewports[i]);
    BurnScaleBars(kinds, viewports, count);
}

void CEditorViews::BurnOverlays(const CView& view, const CViewport& viewport)
{
    const CFrameImage frame = {mContext.MutablePixels(), mWidth, mHeight};
    static const char* const AXIS_NAMES[] = {"x", "y", "z"};
    // A 2D view has its own axes and a 3D view facing a plane has its preset's. An orbiting camera
    // has none: ticks along the edges would be wrong in perspective, so it gets a scale bar for
    // the orbit's distance instead.
    const int* axes = view.kind != VIEW_3D ? ViewDef(view.kind).axes
                      : !view.Orbits()     ? CameraPreset(view.preset).axes
                                           : nullptr;
    if (axes)
    {
        float mins[2], maxs[2];
        PlaneRect(view.plane, viewport, mins, maxs);
        BurnTicks(frame, viewport, mins, maxs, AXIS_NAMES[axes[0]], AXIS_NAMES[axes[1]]);
    }
    else
        BurnScaleBar(frame, viewport, view.unitsPerPixel);
    bool layersShown = mbShowLayers && !mLayers.Empty();
    if (view.kind != VIEW_3D)
    {
        // The plugin's own 2D drawing shares the pane: say which is the host's.
        if (layersShown)
            BurnNote(frame, viewport,
                     "host layers: " + std::to_string(mLayers.Layers().size()) + " loaded runs (--compare)");
        return;
    }
    BurnTitle(frame, viewport, mTitle);
    // The legend's colours are the layers' own, which a ramp replaces.
    if (mbShowLayers && mSettings.heatmap == HEAT_OFF && mSettings.colour == COLOUR_OFF)
        mLegend.Burn(viewport, mWidth, frame.rgba);
}

bool CEditorViews::Redraw(std::string& error)
{
    if (!Ready(error))
        return false;
    // Each pass clears the whole image, so the order decides whose GL drawing remains: the 3D
    // view's, being last. What the 2D passes leave are their values, such as drawn and
    // gridSpacing.
    static const EViewKind ORDER[] = {VIEW_YZ, VIEW_XZ, VIEW_XY, VIEW_3D};
    const CViewport whole = {0, 0, mWidth, mHeight};
    const CViewport viewports[] = {whole, whole, whole, whole};
    SceneChanged();
    DrawFrame(ORDER, viewports, 4);
    return true;
}

bool CEditorViews::Render(const std::string& path, bool allowEmpty, std::string& error)
{
    if (!Ready(error))
        return false;
    const EViewKind kind = VIEW_3D;
    const CViewport whole = {0, 0, mWidth, mHeight};
    SceneChanged();
    DrawFrame(&kind, &whole, 1);
    // The line that dropped the frame was said: no picture of part of it.
    if (mbDropped)
        return false;
    // Skipped vertices count as something drawn: a plugin whose vertices were all unusable has had
    // its warning and still gets a picture.
    if (mDrawn.Empty() && mLayers.Empty() && mScene.skipped == 0 && mMap.Empty() && !allowEmpty)
    {
        error = "nothing was drawn in the 3D view; not writing '" + path + "'";
        return false;
    }
    return WritePng(path, mWidth, mHeight, mContext.Pixels(), error);
}

bool CEditorViews::PrintStats(std::string& error)
{
    if (!Ready(error))
        return false;
    MeasureIfChanged();
    fflush(stdout);
    const CDrawnPaths& layerPaths = mLayers.Paths();
    for (const CDrawnLayer& layer : mLayers.Layers())
    {
        // Counts only the strips that are paths and starts again for each layer: a path, another
        // primitive and a path are listed as 1 and 2.
        int number = 1;
        for (size_t s = layer.firstStrip; s < layer.firstStrip + layer.stripCount; s++)
            if (IsPath(layerPaths.Strips()[s]))
                PrintLine("layer '" + layer.name +
                          "': " + DescribeStrip(number++, MeasureStrip(layerPaths, layerPaths.Strips()[s])));
    }
    std::vector<CDrawnStrip> strips = mDrawn.LineStrips();
    std::vector<CPrimitiveSummary> others = SummarizeOtherPrimitives(mDrawn);
    if (strips.empty() && others.empty())
        PrintLine("no line strips drawn");
    int number = 1;
    for (const CDrawnStrip& strip : strips)
        PrintLine(DescribeStrip(number++, MeasureStrip(mDrawn, strip)));
    for (const CPrimitiveSummary& summary : others)
        PrintLine(DescribePrimitives(summary));
    fflush(stdout);
    return true;
}

// Finds the first path of the drawing asked for; an empty name means the current one. On success
// paths points into mDrawn or mLayers and holds only until they change; on failure paths and strip
// mean nothing.
bool CEditorViews::MeasuredPath(const std::string& layer, const CDrawnPaths*& paths, size_t& strip, std::string& what,
                                std::string& error)
{
    // The plugins' own drawing is named as it will be kept.
    if (layer.empty() || layer == mCurrentName)
    {
        paths = &mDrawn;
        what = layer.empty() ? "the first line strip" : "layer '" + layer + "'";
        for (strip = 0; strip < mDrawn.Strips().size(); strip++)
            if (IsPath(mDrawn.Strips()[strip]))
                return true;
        // A name that matches the current drawing but finds no path there goes on to the layers,
        // since a kept layer may bear the same name.
        if (layer.empty())
        {
            error = "measure: no line strip drawn in the 3D view";
            return false;
        }
    }
    paths = &mLayers.Paths();
    what = "layer '" + layer + "'";
    std::string names = mCurrentName.empty() || mDrawn.Empty() ? "" : "'" + mCurrentName + "'";
    for (const CDrawnLayer& each : mLayers.Layers())
    {
        // The list for the error message grows as the search goes, so that it is complete when
        // nothing is found: 'a', 'b', 'c'.
        names += (names.empty() ? "'" : ", '") + each.name + "'";
        if (each.name != layer)
            continue;
        for (strip = each.firstStrip; strip < each.firstStrip + each.stripCount; strip++)
            if (IsPath(paths->Strips()[strip]))
                return true;
    }
    error = "measure: no layer named '" + layer + "' holds a line strip (" +
            (names.empty() ? std::string("none is drawn") : "those drawn: " + names) + ")";
    return false;
}

bool CEditorViews::PrintMeasure(size_t a, size_t b, const std::string& layer, std::string& error)
{
    if (!Ready(error))
        return false;
    MeasureIfChanged();
    const CDrawnPaths* paths;
    size_t strip;
    std::string what;
    if (!MeasuredPath(layer, paths, strip, what, error))
        return false;
    size_t count = paths->Strips()[strip].count;
    // Both nodes are checked before anything is printed, so a bad one leaves no half answer. Nodes
    // count from 0: asking for node 5 of a strip of 5 fails with "5 nodes (0 to 4)".
    for (size_t node : {a, b})
        if (node >= count)
        {
            error = "measure: no node " + std::to_string(node) + ": " + what + " has " + std::to_string(count) +
                    (count == 1 ? " node (0)" : " nodes (0 to " + std::to_string(count - 1) + ")");
            return false;
        }
    CPathNode from = NodeOf(*paths, strip, a, layer), to = NodeOf(*paths, strip, b, layer);
    fflush(stdout);
    PrintLine(DescribeNode(from));
    PrintLine(DescribeNode(to));
    PrintLine(DescribeSpan(from, to));
    fflush(stdout);
    return true;
}

bool CEditorViews::PickVertex(float x, float y, float radius, CPathNode& node)
{
    std::string error;
    if (!Ready(error))
        return false;
    MeasureIfChanged();
    if (mbPickStale)
    {
        mDrawnPick.Build(mDrawn);
        mLayerPick.Build(mLayers.Paths());
        mbPickStale = false;
    }
    // This is the camera the last 3D draw saved, so a pick matches the picture on show and not a
    // camera moved since.
    const CScreenProjection& screen = mViews[VIEW_3D].screen;
    CVertexHit onDrawn, onLayer;
    bool drawnHit = mDrawnPick.Nearest(screen, x, y, radius, onDrawn);
    bool layerHit = mbShowLayers && mLayerPick.Nearest(screen, x, y, radius, onLayer);
    if (!drawnHit && !layerHit)
        return false;
    // The current drawing wins unless the layer's hit beats it. The two hits are compared only
    // when both exist, as otherwise one of them was never filled in.
    bool drawn = drawnHit && (!layerHit || !onLayer.Beats(onDrawn));
    const CDrawnPaths& paths = drawn ? mDrawn : mLayers.Paths();
    size_t vertex = drawn ? onDrawn.vertex : onLayer.vertex;
    const std::vector<CDrawnStrip>& strips = paths.Strips();
    size_t strip = 0;
    // Vertex numbers run through the whole store, so the strip is found by its range and the node
    // is the offset in it: with strips of 4 and 3 vertices, vertex 5 is node 1 of the second. The
    // last strip is taken without a test, and a hit means there is at least one.
    while (strip + 1 < strips.size() && !(IsPath(strips[strip]) && vertex >= strips[strip].first &&
                                          vertex < strips[strip].first + strips[strip].count))
        strip++;
    std::string layer = mCurrentName;
    if (!drawn)
        for (const CDrawnLayer& each : mLayers.Layers())
            if (strip >= each.firstStrip && strip < each.firstStrip + each.stripCount)
                layer = each.name;
    node = NodeOf(paths, strip, vertex - strips[strip].first, layer);
    return true;
}

bool CEditorViews::KeepLayer(const std::string& name, std::string& error)
{
    if (!Ready(error))
        return false;
    MeasureIfChanged();
    // An empty drawing is no failure: nothing is kept and true is returned.
    if (mDrawn.Empty())
        return true;
    if (!mLayers.Keep(name, mDrawn))
    {
        error = "no memory left to keep '" + name + "' as a layer";
        return false;
    }
    // The scene measured held the layers before and what became the new one.
    if (mLayerAspect == (float)mWidth / mHeight)
    {
        // Taking over mScene saves walking all the layers' points again. After DropNewestLayer the
        // cached aspect is 0, so this is passed over and LayerExtent builds the extent when next
        // asked. The skipped count belongs to the measuring pass and is not carried over.
        mLayerExtent = mScene;
        mLayerExtent.skipped = 0;
    }
    mbLegendStale = true;
    mbRampStale = true;
    mbPickStale = true;
    return true;
}

bool CEditorViews::MarkOnPaths(std::string& error)
{
    if (mSettings.mark < 0)
        return true;
    if (!Ready(error))
        return false;
    MeasureIfChanged();
    std::vector<CDrawnStrip> strips = mDrawn.LineStrips();
    // Only the first line strip is held against the mark, and with none there is nothing to check.
    // A mark of 7 on a strip of 7 nodes is refused, as they run from 0 to 6. Negative marks
    // returned above, so the cast cannot wrap.
    if (strips.empty() || (size_t)mSettings.mark < strips.front().count)
        return true;
    error = "bad mark '" + std::to_string(mSettings.mark) + "' (the path has " + std::to_string(strips.front().count) +
            " nodes, 0 to " + std::to_string(strips.front().count - 1) + ")";
    return false;
}

bool CEditorViews::DrawingChanged(bool sinceNewestLayer, std::string& reason)
{
    if (!Ready(reason))
        return false;
    MeasureIfChanged();
    if (mDrawn.Empty())
        reason = "loading it drew nothing in the 3D view";
    else if (sinceNewestLayer && !mLayers.Empty() &&
             SameDrawing(mDrawn, mLayers.Paths(), mLayers.Layers().back().firstStrip))
        reason = "loading it left the 3D view as it was";
    else
        return true;
    return false;
}

const std::vector<CDrawnLayer>& CEditorViews::ShownLayers() const
{
    // A static list, because the function returns a reference and a local one would be gone by
    // then.
    static const std::vector<CDrawnLayer> s_none;
    return mbShowLayers ? mLayers.Layers() : s_none;
}

void CEditorViews::DropNewestLayer()
{
    mLayers.DropNewest();
    mbLegendStale = true;
    mbRampStale = true;
    mbPickStale = true;
    // An extent can be widened by a layer but not narrowed by taking one out, so the remaining
    // layers are added up anew.
    mLayerAspect = 0;
}

void CEditorViews::ClearLayers()
{
    mLayers.Clear();
    mbLegendStale = true;
    mbRampStale = true;
    mbPickStale = true;
    mLayerAspect = 0;
    // What was captured is the old modules' drawing: the next layer is kept
    // from a fresh measure.
    SceneChanged();
}

void CEditorViews::NameCurrent(const std::string& name)
{
    mCurrentName = name;
    mbLegendStale = true;
    mbRampStale = true;
}

// Only sets the flag; the fit is made at the next draw, when the pane's shape is known.
void CEditorViews::Frame(EViewKind kind)
{
    mViews[kind].framed = true;
}

void CEditorViews::Reset(EViewKind kind)
{
    CView& view = mViews[kind];
    if (kind == VIEW_3D)
        view.preset = mSettings.preset;
    // The preset is set first because it decides whether the view orbits. An orbiting view with a
    // pose in the settings starts from that pose; otherwise the view is fitted to the scene.
    view.framed = !(view.Orbits() && mSettings.hasPose);
    if (!view.framed)
        view.orbit.Set(mSettings.pose, mScene.bounds);
}

void CEditorViews::SetPreset(ECameraPreset preset)
{
    CView& view = mViews[VIEW_3D];
    view.preset = preset;
    // The position held for the former preset does not suit the new one, so the view is fitted
    // again. Unlike Reset, this does not return to a pose from the settings.
    view.framed = true;
}
