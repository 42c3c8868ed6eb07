#include <GL/gl.h>
#include <pthread.h>

#include <string>

#include <benchmark/benchmark.h>

#include "gl/gltable.h"
#include "gl/offscreen.h"
#include "validate/glcheck.h"
#include "validate/validatorclient.h"

// One window's draw of N vertices through the validator's checked GL table
// (each call told to the check, each vertex counted and looked at for NaN,
// the GL state taken before the draw and compared after it) beside the same
// draw through the host's own table, its floor, in the same context. Compare
// the pair within one run, e.g. --benchmark_repetitions=10
// --benchmark_enable_random_interleaving=true.

namespace
{

const _VEKQglTable& HostTable()
{
    static const _VEKQglTable table = HostQglTable();
    return table;
}

const _VEKQglTable& CheckedTable()
{
    static const _VEKQglTable table = CheckedQglTable(HostTable());
    return table;
}

void Draw(const _VEKQglTable& t, int vertices)
{
    t.m_pfn_qglBegin(GL_LINE_STRIP);
    for (int i = 0; i < vertices; i++)
        t.m_pfn_qglVertex3f((float)i, (float)(i & 255), 0);
    t.m_pfn_qglEnd();
}

bool MakeContext(benchmark::State& state, COffscreenContext& context)
{
    std::string error;
    if (context.Create(64, 64, error))
        return true;
    state.SkipWithError(error.c_str());
    return false;
}

void BM_HostTableDraw(benchmark::State& state)
{
    COffscreenContext context;
    if (!MakeContext(state, context))
        return;
    for (auto _ : state)
        Draw(HostTable(), (int)state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CheckedTableDraw(benchmark::State& state)
{
    COffscreenContext context;
    if (!MakeContext(state, context))
        return;
    g_HostActivity.hostThread = pthread_self();
    for (auto _ : state)
    {
        g_GLCheck.BeginWindow("Draw3D of 3D window 1");
        Draw(CheckedTable(), (int)state.range(0));
        g_GLCheck.EndWindow();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_HostTableDraw)->Arg(16)->Arg(1 << 16);
BENCHMARK(BM_CheckedTableDraw)->Arg(16)->Arg(1 << 16);

BENCHMARK_MAIN();
