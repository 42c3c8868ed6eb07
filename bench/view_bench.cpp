#include <fcntl.h>
#include <malloc.h>
#include <math.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "gl/camera.h"
#include "gl/gltable.h"
#include "gl/offscreen.h"
#include "gl/pngwriter.h"
#include "gl/views.h"
#include "services/viewhooks.h"
#include "vyrrecord.h"
#include "window/framepresenter.h"

// The view window's frame against its floor, and `vekhost -o` against its
// own. A frame is the views drawing a hooked 3D window of N vertices through
// the GL table, then the frame shown through the SDL presenter (into memory
// here, as the window's software renderer does); its floor is a bare loop
// drawing the same vertices straight into the same context, shown through
// the same presenter. `-o` is the real program on a 10^7-node recording; its
// floor reads the file, draws it once in a new OSMesa context and writes
// the PNG. Compare the pairs within one run, e.g.
// --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true.

extern char** environ;

namespace
{

const int WIDTH = 1024;
const int HEIGHT = 768;

std::vector<float> Helix(int count)
{
    std::vector<float> xyz;
    xyz.reserve((size_t)count * 3);
    for (int i = 0; i < count; i++)
    {
        float t = (float)i / count;
        float angle = t * 40 * 2 * (float)M_PI;
        xyz.insert(xyz.end(), {320 * cosf(angle), 320 * sinf(angle), 384 * t});
    }
    return xyz;
}

// A plugin's 3D window as vyrview draws: the vertex entry taken once, one
// line strip.
class CStripWindow : public IGL3DWindow
{
public:
    CStripWindow(const _VEKQglTable& gl, const std::vector<float>& xyz) : mGl(gl), mXyz(xyz) {}
    void IncRef() override {}
    void DecRef() override {}
    void Draw3D() override
    {
        mGl.m_pfn_qglColor4f(1, 0, 0, 1);
        mGl.m_pfn_qglBegin(GL_LINE_STRIP);
        PFN_QGLVERTEX3FV vertex = mGl.m_pfn_qglVertex3fv;
        for (size_t i = 0; i < mXyz.size(); i += 3)
            vertex(&mXyz[i]);
        mGl.m_pfn_qglEnd();
    }

private:
    const _VEKQglTable& mGl;
    const std::vector<float>& mXyz;
};

CViewSettings Settings()
{
    CViewSettings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    return settings;
}

// The views with the window hooked, and the presenter drawing into memory.
struct CFrameRig
{
    _VEKQglTable gl = HostQglTable();
    std::vector<float> xyz;
    CStripWindow window;
    CEditorViews views;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    CFramePresenter* presenter = nullptr;
    COverlay overlay;

    explicit CFrameRig(int vertices, const CViewSettings& settings = Settings())
        : xyz(Helix(vertices)), window(gl, xyz), views(settings)
    {
        std::string error;
        surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        presenter = new CFramePresenter(renderer);
        overlay.status = "3D | bench | helix | a console line";
        if (!views.Ready(error))
            fprintf(stderr, "view_bench: %s\n", error.c_str());
        HostHookGL3DWindow(&window);
    }
    ~CFrameRig()
    {
        g_ViewHooks.DropAll();
        delete presenter;
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Show()
    {
        std::string error;
        presenter->Upload(views.Pixels(), WIDTH, HEIGHT, error);
        presenter->Present(overlay);
    }
    void Frame()
    {
        const EViewKind kind = VIEW_3D;
        const CViewport whole = {0, 0, WIDTH, HEIGHT};
        views.DrawFrame(&kind, &whole, 1);
        Show();
    }
    // The same vertices and camera straight into the context.
    void BareFrame(const CViewCamera& camera)
    {
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.18f, 0.18f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ApplyCamera(camera, (float)WIDTH / HEIGHT);
        // The state the 3D view draws its windows in.
        glEnable(GL_DEPTH_TEST);
        glLineWidth(2.0f);
        glColor4f(1, 0, 0, 1);
        glBegin(GL_LINE_STRIP);
        for (size_t i = 0; i < xyz.size(); i += 3)
            glVertex3fv(&xyz[i]);
        glEnd();
        glLineWidth(1.0f);
        glDisable(GL_DEPTH_TEST);
        glFinish();
        Show();
    }
};

size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Times frame, once an iteration, and counts the C++ allocations it makes.
template <typename F>
void TimeFrames(benchmark::State& state, F frame)
{
    size_t allocations = CxxAllocations();
    for (auto _ : state)
        frame();
    state.counters["allocs_per_frame"] = (double)(CxxAllocations() - allocations) / state.iterations();
}

// Times the window's frames of rig. The first frames measure the scene and
// have the driver compile its shaders for the views' state.
void TimeWindowFrames(benchmark::State& state, CFrameRig& rig)
{
    for (int i = 0; i < 3; i++)
        rig.Frame();
    TimeFrames(state, [&rig] { rig.Frame(); });
}

void BM_ViewFrame(benchmark::State& state)
{
    CFrameRig rig((int)state.range(0));
    TimeWindowFrames(state, rig);
}
BENCHMARK(BM_ViewFrame)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame of BM_ViewFrame with every vertex handed to the renderer: what
// thinning the strip saves is the difference.
void BM_ViewFrameExactLines(benchmark::State& state)
{
    CViewSettings settings = Settings();
    settings.exactLines = true;
    CFrameRig rig((int)state.range(0), settings);
    TimeWindowFrames(state, rig);
}
BENCHMARK(BM_ViewFrameExactLines)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareFrame(benchmark::State& state)
{
    CFrameRig rig((int)state.range(0));
    rig.Frame();
    CViewCamera camera = FrameScene(rig.views.Scene(), (float)WIDTH / HEIGHT);
    rig.BareFrame(camera);
    TimeFrames(state, [&rig, &camera] { rig.BareFrame(camera); });
}
BENCHMARK(BM_BareFrame)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame of BM_ViewFrame without the start, end and direction marks:
// the marks' cost is the difference.
void BM_ViewFrameNoMarks(benchmark::State& state)
{
    CViewSettings settings = Settings();
    settings.marks = false;
    CFrameRig rig((int)state.range(0), settings);
    TimeWindowFrames(state, rig);
}
BENCHMARK(BM_ViewFrameNoMarks)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A comparison: what the window drew kept as a layer the host draws, and
// the window drawing again, 2 x N vertices a frame; its floor is
// BM_BareFrame of 2 x N.
void BM_TwoLayersFrame(benchmark::State& state)
{
    CFrameRig rig((int)state.range(0));
    std::string error;
    rig.views.KeepLayer("first", error);
    rig.views.NameCurrent("second");
    TimeWindowFrames(state, rig);
}
BENCHMARK(BM_TwoLayersFrame)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten runs compared: nine kept layers and the window's own drawing, N
// vertices each, drawn thinned (the layers from their levels) or whole;
// the bound to hold it to is BM_ViewFrame of a tenth of N.
void TenLayersFrame(benchmark::State& state, bool exact)
{
    CViewSettings settings = Settings();
    settings.exactLines = exact;
    CFrameRig rig((int)state.range(0), settings);
    std::string error;
    for (int layer = 0; layer < 9; layer++)
        rig.views.KeepLayer("run" + std::to_string(layer), error);
    rig.views.NameCurrent("run9");
    TimeWindowFrames(state, rig);
}
void BM_TenLayersFrame(benchmark::State& state)
{
    TenLayersFrame(state, false);
}
void BM_TenLayersFrameExactLines(benchmark::State& state)
{
    TenLayersFrame(state, true);
}
BENCHMARK(BM_TenLayersFrame)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenLayersFrameExactLines)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What -o does after the load, in process: new views (as in a new
// vekhost), the scene measured (and captured, or not) with the capture's
// memory taken anew, drawn once and written. Capturing is the difference;
// marks are off in both, as they need the capture.
void RenderOnce(benchmark::State& state, bool capture)
{
    CViewSettings settings = Settings();
    settings.capture = capture;
    settings.marks = false;
    std::vector<float> xyz = Helix((int)state.range(0));
    _VEKQglTable gl = HostQglTable();
    CStripWindow window(gl, xyz);
    HostHookGL3DWindow(&window);
    std::string picture = "/tmp/view_bench_" + std::to_string(getpid()) + (capture ? ".captured.png" : ".bare.png");
    std::string error;
    for (auto _ : state)
    {
        CEditorViews views(settings);
        if (!views.Render(picture, true, error))
            state.SkipWithError(error.c_str());
    }
    g_ViewHooks.DropAll();
    unlink(picture.c_str());
}

void BM_RenderCaptured(benchmark::State& state)
{
    RenderOnce(state, true);
}
BENCHMARK(BM_RenderCaptured)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RenderUncaptured(benchmark::State& state)
{
    RenderOnce(state, false);
}
BENCHMARK(BM_RenderUncaptured)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 10,000 frames of a small scene: the heap after them against after the
// first hundred and after 5,000, and the C++ allocations they made.
void BM_ViewFrameMemory(benchmark::State& state)
{
    for (auto _ : state)
    {
        CFrameRig rig(10000);
        for (int i = 0; i < 100; i++)
            rig.Frame();
        size_t heap = HeapInUse(), allocations = CxxAllocations(), halfway = 0;
        for (int i = 0; i < 10000; i++)
        {
            if (i == 5000)
                halfway = HeapInUse();
            rig.Frame();
        }
        state.counters["heap_growth_bytes"] = (double)HeapInUse() - (double)heap;
        state.counters["second_half_growth_bytes"] = (double)HeapInUse() - (double)halfway;
        state.counters["allocations"] = (double)(CxxAllocations() - allocations);
    }
}
BENCHMARK(BM_ViewFrameMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 10^7-node recording both -o benchmarks read.
const std::string& BigRecording()
{
    static std::string path;
    if (path.empty())
    {
        path = "/tmp/view_bench_" + std::to_string(getpid()) + ".vyr_3.dat";
        vyrrecord_t record;
        record.layout = VYR_V3_FIXED;
        std::vector<float> xyz = Helix(10000000);
        for (size_t i = 0; i < xyz.size(); i += 3)
            record.positions.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
        vyr_record_write(record, path.c_str());
        atexit([] { unlink(path.c_str()); });
    }
    return path;
}

// Times vekhost run with args (its standard output dropped), and counts
// the largest resident size a run reached.
void TimeCommand(benchmark::State& state, std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    long peak = 0;
    for (auto _ : state)
    {
        pid_t pid;
        int status = -1;
        struct rusage usage = {};
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            wait4(pid, &status, 0, &usage) != pid || status != 0)
            state.SkipWithError("vekhost failed");
        peak = std::max(peak, usage.ru_maxrss);
    }
    state.counters["peak_rss_kib"] = (double)peak;
    posix_spawn_file_actions_destroy(&actions);
}

void BM_RenderCommand(benchmark::State& state)
{
    const std::string& recording = BigRecording();
    std::string picture = recording + ".host.png";
    TimeCommand(state, {VEKHOST_BIN, "-q", "-m", VYRVIEW_DIR, "load", recording, "-o", picture});
    unlink(picture.c_str());
}
BENCHMARK(BM_RenderCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Recordings of a helix of nodes each, written into /tmp for the run.
std::vector<std::string> SmallRecordings(int count, int nodes)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; i++)
    {
        std::string path = "/tmp/view_bench_" + std::to_string(getpid()) + "_" + std::to_string(i) + ".vyr_3.dat";
        vyrrecord_t record;
        record.layout = VYR_V3_FIXED;
        std::vector<float> xyz = Helix(nodes);
        for (size_t k = 0; k < xyz.size(); k += 3)
            record.positions.push_back({xyz[k] + i, xyz[k + 1], xyz[k + 2]});
        vyr_record_write(record, path.c_str());
        paths.push_back(path);
    }
    return paths;
}

// A comparison of range(0) recordings of range(1) nodes, each load kept as
// a layer, drawn and written; its floor is one recording of as many nodes
// as all the layers hold: BM_OnePathCommand for 1,000 of 100 nodes,
// BM_RenderCommand for 100 of 10^5.
void BM_CompareCommand(benchmark::State& state)
{
    std::vector<std::string> recordings = SmallRecordings((int)state.range(0), (int)state.range(1));
    std::string picture = recordings[0] + ".png";
    std::vector<std::string> args = {VEKHOST_BIN, "-q", "-m", VYRVIEW_DIR, "--compare"};
    for (const std::string& recording : recordings)
        args.insert(args.end(), {"load", recording});
    args.insert(args.end(), {"-o", picture});
    TimeCommand(state, args);
    for (const std::string& recording : recordings)
        unlink(recording.c_str());
    unlink(picture.c_str());
}
BENCHMARK(BM_CompareCommand)
    ->Args({1000, 100})
    ->Args({100, 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_OnePathCommand(benchmark::State& state)
{
    std::vector<std::string> recordings = SmallRecordings(1, 100000);
    std::string picture = recordings[0] + ".png";
    TimeCommand(state, {VEKHOST_BIN, "-q", "-m", VYRVIEW_DIR, "load", recordings[0], "-o", picture});
    unlink(recordings[0].c_str());
    unlink(picture.c_str());
}
BENCHMARK(BM_OnePathCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The floor: the file read whole, one frame in a new context, the PNG.
void BM_BareRender(benchmark::State& state)
{
    const std::string& recording = BigRecording();
    std::string picture = recording + ".bare.png";
    // The layout BigRecording wrote: an 84-byte header, then 20-byte nodes
    // with their position 4 bytes in.
    const size_t HEADER = 84, NODE = 20, POSITION = 4;
    for (auto _ : state)
    {
        FILE* file = fopen(recording.c_str(), "rb");
        std::vector<unsigned char> bytes;
        if (file)
        {
            fseek(file, 0, SEEK_END);
            bytes.resize((size_t)ftell(file));
            fseek(file, 0, SEEK_SET);
            if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                state.SkipWithError("short read");
            fclose(file);
        }
        COffscreenContext context;
        std::string error;
        if (!context.Create(WIDTH, HEIGHT, error))
            state.SkipWithError(error.c_str());
        CCameraPose pose;
        pose.origin[0] = -900;
        pose.origin[1] = -900;
        pose.origin[2] = 700;
        pose.yaw = 45;
        pose.pitch = -30;
        CBounds bounds;
        bounds.Add(-320, -320, 0);
        bounds.Add(320, 320, 384);
        glViewport(0, 0, WIDTH, HEIGHT);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ApplyCamera(PlaceCamera(pose, bounds), (float)WIDTH / HEIGHT);
        glColor4f(1, 0, 0, 1);
        glBegin(GL_LINE_STRIP);
        for (size_t at = HEADER + POSITION; at + 12 <= bytes.size(); at += NODE)
            glVertex3fv(reinterpret_cast<const float*>(&bytes[at]));
        glEnd();
        glFinish();
        if (!WritePng(picture, WIDTH, HEIGHT, context.Pixels(), error))
            state.SkipWithError(error.c_str());
    }
    unlink(picture.c_str());
}
BENCHMARK(BM_BareRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
