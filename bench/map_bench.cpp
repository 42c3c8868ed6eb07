#include <math.h>
#include <stdio.h>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <stddef.h>

#include <string>

#include <benchmark/benchmark.h>

#include "gl/mapmesh.h"
#include "gl/views.h"

// A level of 10^6 triangles, read and drawn, each beside its floor. The
// import is CMapMesh reading an OBJ terrain; its floor is the library alone
// reading the same file with the same flags. The frame is the 3D view drawing
// the map shaded; its floor is the same triangles in a GL buffer drawn in one
// call, in the same light and camera, into the same kind of context. Compare
// the pairs within one run, e.g.
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.

namespace
{

const int WIDTH = 1024;
const int HEIGHT = 768;
// 1000 x 500 squares of two triangles each.
const int ACROSS = 1000;
const int UP = 500;

// An undulating terrain, so that the light falls differently on each face.
const std::string& TerrainFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = "/tmp/map_bench_" + std::to_string(getpid()) + ".obj";
    FILE* file = fopen(path.c_str(), "w");
    for (int y = 0; y <= UP; y++)
        for (int x = 0; x <= ACROSS; x++)
            fprintf(file, "v %d %d %.2f\n", x * 8 - ACROSS * 4, y * 8 - UP * 4, 40 * sinf(x * 0.05f) * cosf(y * 0.07f));
    for (int y = 0; y < UP; y++)
        for (int x = 0; x < ACROSS; x++)
        {
            int a = y * (ACROSS + 1) + x + 1, b = a + 1, c = a + ACROSS + 1, d = c + 1;
            fprintf(file, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
        }
    fclose(file);
    atexit([] { unlink(path.c_str()); });
    return path;
}

void BM_MapImport(benchmark::State& state)
{
    const std::string& path = TerrainFile();
    for (auto _ : state)
    {
        CMapMesh mesh;
        std::string error;
        if (!mesh.Import(path, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(mesh.Triangles());
    }
}
BENCHMARK(BM_MapImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareImport(benchmark::State& state)
{
    const std::string& path = TerrainFile();
    for (auto _ : state)
    {
        const aiScene* scene = aiImportFile(path.c_str(), MAP_IMPORT_FLAGS);
        if (!scene)
            state.SkipWithError(aiGetErrorString());
        benchmark::DoNotOptimize(scene->mNumMeshes);
        aiReleaseImport(scene);
    }
}
BENCHMARK(BM_BareImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The views with the terrain as their map, framed (nothing else is drawn).
struct CMapRig
{
    CEditorViews views;
    const CViewport whole = {0, 0, WIDTH, HEIGHT};

    CMapRig() : views(WIDTH, HEIGHT, nullptr)
    {
        std::string error;
        if (!views.Ready(error) || !views.LoadMap(TerrainFile(), error))
            fprintf(stderr, "map_bench: %s\n", error.c_str());
    }
    void Frame()
    {
        const EViewKind kind = VIEW_3D;
        views.DrawFrame(&kind, &whole, 1);
    }
};

void BM_MapFrame(benchmark::State& state)
{
    CMapRig rig;
    // The first frames upload the buffer and have the driver build its shaders.
    for (int i = 0; i < 3; i++)
        rig.Frame();
    for (auto _ : state)
        rig.Frame();
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareMapFrame(benchmark::State& state)
{
    CMapRig rig;
    rig.Frame();
    // The camera the view frames the map with.
    const float aspect = (float)WIDTH / HEIGHT;
    const CBounds& box = rig.views.Map().Bounds();
    CSceneExtent extent;
    PrepareFraming(extent, aspect);
    extent.AddCorners(box);
    const CViewCamera camera = PlaceCamera(FrameScene(extent, aspect).pose, box);
    const CMapMesh& map = rig.views.Map();
    GLuint buffer;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, map.VertexCount() * sizeof(CMapVertex), map.Vertices(), GL_STATIC_DRAW);
    const GLfloat light[4] = {0, 0, 1, 0}, ambient[4] = {0.3f, 0.3f, 0.3f, 1}, diffuse[4] = {0.7f, 0.7f, 0.7f, 1},
                  surface[4] = {0.62f, 0.58f, 0.52f, 1};
    auto frame = [&] {
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.18f, 0.18f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, surface);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        ApplyCamera(camera, aspect);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(CMapVertex), (const void*)offsetof(CMapVertex, position));
        glNormalPointer(GL_BYTE, sizeof(CMapVertex), (const void*)offsetof(CMapVertex, normal));
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)map.VertexCount());
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glFinish();
    };
    for (int i = 0; i < 3; i++)
        frame();
    for (auto _ : state)
        frame();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_BareMapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
