#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "plugin.h"
#include "vyrformat.h"
#include "vyrrecord.h"

// vyr_load against a plain read of the same file, and Draw3D against a bare
// loop calling the same vertex function over the same buffer, for recordings
// of 10^3 to 10^7 nodes. The pairs are meant to be compared within one run
// such as --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true,
// so that a shared machine's noise falls on both sides alike.

namespace
{

void NoPrint(const char*, ...)
{
}

void NoMask(unsigned int)
{
}

void NoCall()
{
}

void NoColor(float, float, float, float)
{
}

void NoHook2D(IGL2DWindow*)
{
}

void NoHook3D(IGL3DWindow*)
{
}

// Stands for the driver: takes the vertex, so that both loops read the
// positions.
float g_VertexSum;
void TakeVertex(const float* v)
{
    g_VertexSum += v[0] + v[1] + v[2];
}

void InstallGL()
{
    g_QglTable.m_pfn_qglPushAttrib = NoMask;
    g_QglTable.m_pfn_qglBegin = NoMask;
    g_QglTable.m_pfn_qglColor4f = NoColor;
    g_QglTable.m_pfn_qglEnd = NoCall;
    g_QglTable.m_pfn_qglPopAttrib = NoCall;
    g_QglTable.m_pfn_qglVertex3fv = TakeVertex;
    g_QglTable.m_pfnHookGL2DWindow = NoHook2D;
    g_QglTable.m_pfnHookGL3DWindow = NoHook3D;
}

// Version-2 recordings, written once per node count into a directory that
// goes away with the program.
class CRecordings
{
public:
    CRecordings()
    {
        char dir[] = "/tmp/vyrview-bench-XXXXXX";
        if (mkdtemp(dir))
            mDir = dir;
    }
    ~CRecordings()
    {
        if (!mDir.empty())
            std::filesystem::remove_all(mDir);
    }

    const std::string& Path(int64_t nodes)
    {
        auto it = mPaths.find(nodes);
        if (it != mPaths.end())
            return it->second;
        vyrrecord_t rec;
        for (int64_t i = 0; i < nodes; i++)
            rec.positions.push_back({(float)i, (float)(i % 1000), 64.0f});
        std::string path = mDir + "/bench" + std::to_string(nodes) + ".vyr_0.dat";
        if (!vyr_record_write(rec, path.c_str()))
            path.clear();
        return mPaths[nodes] = path;
    }

private:
    std::string mDir;
    std::map<int64_t, std::string> mPaths;
};

CRecordings g_Recordings;

// Loads the recording of the benchmark's node count, or fails the benchmark.
bool LoadRecording(benchmark::State& state, vyr_t* vyr)
{
    InstallGL();
    memset(vyr, 0, sizeof(*vyr));
    if (vyr_load(vyr, g_Recordings.Path(state.range(0)).c_str(), NoPrint))
        return true;
    state.SkipWithError("the recording did not load");
    return false;
}

size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_VyrLoad(benchmark::State& state)
{
    // The heap a loaded record holds beyond the file's own bytes, measured
    // once the file exists, so that writing it is not counted.
    const std::string& path = g_Recordings.Path(state.range(0));
    size_t before = HeapInUse();
    vyr_t vyr;
    if (!LoadRecording(state, &vyr))
        return;
    size_t file = vyr.size;
    state.counters["heap_beyond_file"] = (double)(HeapInUse() - before) - (double)file;
    vyr_cleanup(&vyr);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize(vyr_load(&vyr, path.c_str(), NoPrint));
        vyr_cleanup(&vyr);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)file);
}

void BM_PlainRead(benchmark::State& state)
{
    const std::string& path = g_Recordings.Path(state.range(0));
    size_t file = 0;
    for (auto _ : state)
    {
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
        {
            state.SkipWithError("the recording could not be opened");
            return;
        }
        fseek(f, 0, SEEK_END);
        file = (size_t)ftell(f);
        fseek(f, 0, SEEK_SET);
        void* buf = malloc(file);
        benchmark::DoNotOptimize(fread(buf, 1, file, f));
        fclose(f);
        benchmark::DoNotOptimize(buf);
        free(buf);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)file);
}

void BM_Draw3D(benchmark::State& state)
{
    vyr_t vyr;
    if (!LoadRecording(state, &vyr))
        return;
    CVyrRender renderer;
    renderer.Register(&vyr);
    for (auto _ : state)
        renderer.Draw3D();
    state.SetItemsProcessed((int64_t)state.iterations() * *vyr.nodecount);
    vyr_cleanup(&vyr);
}

void BM_BareVertexLoop(benchmark::State& state)
{
    vyr_t vyr;
    if (!LoadRecording(state, &vyr))
        return;
    PFN_QGLVERTEX3FV vertex = g_QglTable.m_pfn_qglVertex3fv;
    const int32_t count = *vyr.nodecount;
    for (auto _ : state)
    {
        const unsigned char* position = vyr.buf + vyr.headersize + VYR_NODE_OFS_POSITION;
        for (int32_t i = 0; i < count; i++, position += VYR_NODE_SIZE)
            vertex(reinterpret_cast<const float*>(position));
    }
    state.SetItemsProcessed((int64_t)state.iterations() * count);
    vyr_cleanup(&vyr);
}

} // namespace

BENCHMARK(BM_VyrLoad)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw3D)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVertexLoop)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
