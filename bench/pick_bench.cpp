#include <math.h>

#include <GL/gl.h>

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gl/gltable.h"
#include "gl/vertexpick.h"
#include "gl/views.h"
#include "services/viewhooks.h"

// A pick among 10^7 vertices beside one frame of the 3D view drawing a
// path of 10^5: a click's answer must come within a frame's time. The pick
// runs over a helix of 10^7 vertices with the camera that frames the same
// helix drawn with 10^5 (the same shape), at points on and near the path.
// Compare the pair within one run, e.g. --benchmark_repetitions=10; the
// index that a first pick after a load builds is measured on its own.

namespace
{

const int WIDTH = 1024;
const int HEIGHT = 768;

void Helix(int count, CDrawnPaths& paths)
{
    paths.Begin(GL_LINE_STRIP);
    for (int i = 0; i < count; i++)
    {
        float t = (float)i / count;
        float angle = t * 40 * 2 * (float)M_PI;
        paths.Add(320 * cosf(angle), 320 * sinf(angle), 384 * t);
    }
    paths.End();
}

// A plugin's 3D window as vyrview draws: one line strip.
class CStripWindow : public IGL3DWindow
{
public:
    CStripWindow(const _VEKQglTable& gl, const CDrawnPaths& paths) : mGl(gl), mPaths(paths) {}
    void IncRef() override {}
    void DecRef() override {}
    void Draw3D() override
    {
        mGl.m_pfn_qglColor4f(1, 0, 0, 1);
        mGl.m_pfn_qglBegin(GL_LINE_STRIP);
        PFN_QGLVERTEX3FV vertex = mGl.m_pfn_qglVertex3fv;
        for (size_t i = 0; i < mPaths.Vertices().size(); i++)
            vertex(mPaths.Vertices()[i].v);
        mGl.m_pfn_qglEnd();
    }

private:
    const _VEKQglTable& mGl;
    const CDrawnPaths& mPaths;
};

// The views drawing a 10^5 path, framed.
struct CFrameRig
{
    _VEKQglTable gl = HostQglTable();
    CDrawnPaths path;
    CStripWindow window;
    CEditorViews views;

    static CViewSettings Settings()
    {
        CViewSettings settings;
        settings.width = WIDTH;
        settings.height = HEIGHT;
        return settings;
    }
    CFrameRig() : window(gl, path), views(Settings())
    {
        Helix(100000, path);
        std::string error;
        if (!views.Ready(error))
            fprintf(stderr, "pick_bench: %s\n", error.c_str());
        HostHookGL3DWindow(&window);
    }
    ~CFrameRig() { g_ViewHooks.DropAll(); }
    void Frame()
    {
        const EViewKind kind = VIEW_3D;
        const CViewport whole = {0, 0, WIDTH, HEIGHT};
        views.DrawFrame(&kind, &whole, 1);
        glFinish();
    }
};

// Where the view puts a vertex, for clicks on the path.
bool OnScreen(const CScreenProjection& s, const float* v, float& x, float& y)
{
    float eye[4], clip[4];
    for (int r = 0; r < 4; r++)
        eye[r] = s.model[r] * v[0] + s.model[4 + r] * v[1] + s.model[8 + r] * v[2] + s.model[12 + r];
    for (int r = 0; r < 4; r++)
        clip[r] = s.projection[r] * eye[0] + s.projection[4 + r] * eye[1] + s.projection[8 + r] * eye[2] +
                  s.projection[12 + r] * eye[3];
    if (!(clip[3] > 0))
        return false;
    x = (clip[0] / clip[3] + 1) * s.width / 2;
    y = (clip[1] / clip[3] + 1) * s.height / 2;
    return true;
}

CFrameRig& Rig()
{
    static CFrameRig rig;
    return rig;
}

void BM_FrameOf100k(benchmark::State& state)
{
    CFrameRig& rig = Rig();
    for (auto _ : state)
        rig.Frame();
}
BENCHMARK(BM_FrameOf100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PickAmong10M(benchmark::State& state)
{
    CFrameRig& rig = Rig();
    rig.Frame();
    const CScreenProjection& screen = rig.views.View(VIEW_3D).screen;
    static CDrawnPaths dense;
    static CVertexPick pick;
    if (pick.Empty())
    {
        Helix(10000000, dense);
        pick.Build(dense);
    }
    // Half the clicks a few pixels from a vertex of the path, half anywhere.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-4, 4), across(0, WIDTH), up(0, HEIGHT);
    std::uniform_int_distribution<size_t> anyVertex(0, dense.Vertices().size() - 1);
    std::vector<float> clicks;
    for (int i = 0; i < 256; i++)
    {
        float x = across(random), y = up(random), sx, sy;
        if (i % 2 && OnScreen(screen, dense.Vertices()[anyVertex(random)].v, sx, sy))
        {
            x = sx + jitter(random);
            y = sy + jitter(random);
        }
        clicks.insert(clicks.end(), {x, y});
    }
    size_t n = 0, found = 0;
    for (auto _ : state)
    {
        CVertexHit hit;
        found += pick.Nearest(screen, clicks[n], clicks[n + 1], 6, hit);
        n = (n + 2) % clicks.size();
    }
    state.counters["found"] = (double)found / state.iterations();
}
BENCHMARK(BM_PickAmong10M)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a load of 10^7 vertices costs the first pick after it: the index.
void BM_PickIndexOf10M(benchmark::State& state)
{
    CDrawnPaths dense;
    Helix(10000000, dense);
    for (auto _ : state)
    {
        CVertexPick pick;
        pick.Build(dense);
        benchmark::DoNotOptimize(pick.Empty());
    }
}
BENCHMARK(BM_PickIndexOf10M)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
