// vekhost's GL and pictures: the "qgl" table, its trace, the offscreen
// context, the editor's views, their camera and grid, and PNG output.

#ifndef VEKHOST_VIEWS_H
#define VEKHOST_VIEWS_H

#include <string>
#include <vector>

#include "camera.h"
#include "camerapresets.h"
#include "colourramp.h"
#include "drawnpaths.h"
#include "heatmap.h"
#include "layerstore.h"
#include "legend.h"
#include "mapdraw.h"
#include "offscreen.h"
#include "pathmarks.h"
#include "pathmeasure.h"
#include "scene.h"
#include "vertexpick.h"
#include "viewsettings.h"
#include "viewtable.h"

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
    // The 3D view's camera preset: orbit steers the perspective camera,
    // plane an orthographic one, as in a 2D view.
    ECameraPreset preset = PRESET_PERSPECTIVE;
    // How many vertices the plugins drew in this 2D view's last redraw.
    unsigned long drawn = 0;
    // How the 3D view's last frame put vertices on its pixels, for a pick.
    CScreenProjection screen;
    // The world units a pixel spans at the perspective camera's pivot, for
    // the scale bar.
    float unitsPerPixel = 0;

    bool Orbits() const { return kind == VIEW_3D && preset == PRESET_PERSPECTIVE; }
};

// The editor's views, drawn offscreen into one frame. What the 3D windows
// draw is measured in a pass that is not traced, only when the scene may
// have changed; then each view is drawn into its viewport: a 2D view with its
// grid and every hooked 2D window, the 3D view with a neutral background,
// the ground grid and every hooked 3D window.
class CEditorViews
{
public:
    explicit CEditorViews(const CViewSettings& settings);
    // Views of this size with the default settings, the 3D camera at pPose
    // when it is not null.
    CEditorViews(int width, int height, const CCameraPose* pPose);

    // The "draw" action: the 2D views YZ, XZ and XY, then the 3D view, each
    // over the whole frame; the picture left is the 3D view's. The first
    // draw creates the OpenGL context; false with a reason.
    bool Redraw(std::string& error);
    // Draws the 3D view alone and writes it to a PNG file; when nothing
    // was drawn in it, not unless allowEmpty; when its frame was dropped,
    // not, with the reason said already (error empty).
    bool Render(const std::string& path, bool allowEmpty, std::string& error);
    // The stats action: a line per captured line strip, the layers' first,
    // then one for each other kind of primitive drawn.
    bool PrintStats(std::string& error);
    // The measure action: nodes a and b of the first line strip the plugins
    // drew, or of the first one of the layer named layer when it is not
    // empty, each with its place and distance along, then the span between
    // them; false with the reason when there is no such strip or node.
    bool PrintMeasure(size_t a, size_t b, const std::string& layer, std::string& error);
    // The vertex of a line strip (the plugins' own or a layer's shown)
    // whose projection in the 3D view's last frame lies nearest to x, y
    // (pixels from the view's bottom-left corner), within radius pixels;
    // false when none does. The index it searches is built at the first
    // pick after the drawing changed.
    bool PickVertex(float x, float y, float radius, CPathNode& node);
    // The picked nodes, marked in the 3D view until the next are set.
    void SetPicked(const std::vector<CPathNode>& picked) { mPicked = picked; }
    // Keeps what the plugins draw now as a layer named name (--compare);
    // nothing when they draw nothing.
    bool KeepLayer(const std::string& name, std::string& error);
    // After a load: false with the reason when the plugins draw nothing,
    // or, when sinceNewestLayer, what the newest layer holds: the load
    // changed nothing.
    bool DrawingChanged(bool sinceNewestLayer, std::string& reason);
    // Takes the newest layer back, as if it had never been kept.
    void DropNewestLayer();
    // Drops every layer and what was captured: the loads run again after a
    // reload make them anew.
    void ClearLayers();
    // The name the current drawing will have as a layer.
    void NameCurrent(const std::string& name);
    // The 3D view's title (the recording's map), "" for none.
    void SetTitle(const std::string& title) { mTitle = title; }
    const std::string& Title() const { return mTitle; }
    // Whether the timeline's vertex (--mark) lies on every path it marks:
    // false, with the reason, when one is shorter.
    bool MarkOnPaths(std::string& error);
    const std::vector<CDrawnLayer>& Layers() const { return mLayers.Layers(); }
    // Every layer's primitives, each layer's run of them named in Layers.
    const CDrawnPaths& LayerPaths() const { return mLayers.Paths(); }
    const std::string& CurrentName() const { return mCurrentName; }
    void ToggleLayers()
    {
        mbShowLayers = !mbShowLayers;
        mbRampStale = true;
    }
    // The next heatmap measure, or the next colouring, after the last: off.
    void CycleHeatmap();
    void CycleColour();
    EHeatMeasure Heatmap() const { return mSettings.heatmap; }
    EColourBy Colour() const { return mSettings.colour; }
    // The layers drawn now, which play with the cross: none while hidden.
    const std::vector<CDrawnLayer>& ShownLayers() const;
    bool LayersShown() const { return mbShowLayers; }

    // Creates the OpenGL context if it is not there yet; false with a reason.
    bool Ready(std::string& error);
    // What the plugins draw may have changed: measure it again.
    void SceneChanged() { mbMeasured = false; }
    // Draws each view into its viewport; Ready must have succeeded.
    void DrawFrame(const EViewKind* kinds, const CViewport* viewports, int count);
    // Frames the view again (F), or resets its camera to the first one (R).
    void Frame(EViewKind kind);
    void Reset(EViewKind kind);
    // Looks at the 3D view through a camera preset, framed.
    void SetPreset(ECameraPreset preset);
    // What the plugins drew in the 3D view at the last measuring pass.
    const CDrawnPaths& Drawn() const { return mDrawn; }
    // How many measuring passes went over a frame's limits (see CGLTrace)
    // and had their frame dropped: a run with any fails.
    int DroppedFrames() const { return mDroppedFrames; }
    // The timeline's vertex (see CViewSettings::mark).
    long Mark() const { return mSettings.mark; }
    void SetMark(long mark) { mSettings.mark = mark; }
    void ToggleMarks() { mSettings.marks = !mSettings.marks; }
    // Reads the level's geometry that the 3D view draws under the paths, in
    // place of the one drawn; false with a one-line reason, the old one kept.
    // The paths are framed; the map only when nothing else is drawn.
    bool LoadMap(const std::string& path, std::string& error);
    const CMapMesh& Map() const { return mMap; }
    void CycleMapStyle() { mSettings.mapStyle = (EMapStyle)((mSettings.mapStyle + 1) % MAP_STYLE_COUNT); }
    void ToggleMapSeeThrough() { mSettings.mapSeeThrough = !mSettings.mapSeeThrough; }
    // Makes the frame this size; false with a reason (the old size stays).
    bool Resize(int width, int height, std::string& error);

    CView& View(EViewKind kind) { return mViews[kind]; }
    const CSceneExtent& Scene() const { return mScene; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const unsigned char* Pixels() const { return mContext.Pixels(); }

private:
    // The strip that measure is about, with how its error names it.
    bool MeasuredPath(const std::string& layer, const CDrawnPaths*& paths, size_t& strip, std::string& what,
                      std::string& error);
    void Measure(float aspect);
    void MeasureIfChanged();
    void DrawView(CView& view, const CViewport& viewport);
    void Draw2DView(CView& view, const CViewport& viewport);
    void Draw3DView(CView& view, const CViewport& viewport);
    void ApplyPreset(CView& view, const CViewport& viewport);
    // The runs a heatmap counts and a colouring colours: every layer shown,
    // then the current drawing.
    std::vector<CHeatRun> Runs() const;
    // Bins the heatmap or colours the paths again when what they are made
    // of changed.
    void RefreshRamp();
    void DrawPaths();
    void BurnScaleBars(const EViewKind* kinds, const CViewport* viewports, int count);
    const CSceneExtent& FramedExtent(float aspect);
    CBounds DepthBounds() const;
    void DrawMap(const CViewport& viewport);
    void DrawLayers();
    void DrawMarks(const CViewport& viewport);
    void BurnOverlays(const CView& view, const CViewport& viewport);
    // The layers' extent along this aspect's framing directions.
    const CSceneExtent& LayerExtent(float aspect);

    COffscreenContext mContext;
    CViewSettings mSettings;
    int mWidth;
    int mHeight;
    bool mbMeasured = false;
    // The last measuring pass went over a frame's limits: the 3D windows
    // are not drawn until the scene is measured again.
    bool mbDropped = false;
    int mDroppedFrames = 0;
    CSceneExtent mScene;
    // The heatmap's or the map's box as a measured extent, framed when a
    // heatmap is shown or the plugins draw nothing.
    CSceneExtent mBoxExtent;
    CMapMesh mMap;
    CMapDrawing mMapDrawing;
    CDrawnPaths mDrawn;
    CLayerStore mLayers;
    // Measured once per aspect and grown as layers are kept, so that a
    // load does not measure every earlier layer again; 0: to be measured.
    CSceneExtent mLayerExtent;
    float mLayerAspect = 0;
    std::vector<CMarkedPaths> mMarkRuns;
    std::string mCurrentName;
    std::string mTitle;
    CLegend mLegend;
    // The layers, their names or the frame's height changed since the
    // legend was composed: it is composed again before it is next shown.
    bool mbLegendStale = false;
    bool mbShowLayers = true;
    CHeatGrid mHeat;
    // The runs' grid seen from this preset, for the heatmap.
    ECameraPreset mHeatPreset = PRESET_TOP;
    CPathColouring mColouring;
    // The runs, the measure, the colouring or the heatmap's preset changed
    // since the heatmap was binned or the paths coloured.
    bool mbRampStale = true;
    // The pick's indexes of what the plugins drew and of the layers, and
    // whether either drawing changed since they were built.
    CVertexPick mDrawnPick;
    CVertexPick mLayerPick;
    bool mbPickStale = true;
    std::vector<CPathNode> mPicked;
    CView mViews[VIEW_KIND_COUNT];
};

#endif
