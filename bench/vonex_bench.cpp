// The module server's costs, each beside its baseline:
// - Initialize over a folder of 1,000 modules, beside a bare loop of dlopen,
//   dlsym and the entry call over the same files;
// - Resolve of a chain of builtin clients, each requiring what the next one
//   provides, for chains of 10 to 10,000 clients.
// The modules are copies of the "provider" fixture module, made in a
// temporary folder when the program starts; the fixture is found next to this
// program's build folder (build/tests/modules/provider/provider.so).
#include <dlfcn.h>
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>

#include "vonex.h"

namespace
{

const int kModules = 1000;

void Discard(const char*, va_list)
{
}

// kModules copies of the provider fixture in a temporary folder.
class ModuleFolder
{
public:
    ModuleFolder()
    {
        gchar* self = g_file_read_link("/proc/self/exe", nullptr);
        gchar* bin = self ? g_path_get_dirname(self) : nullptr;
        std::string fixture = std::string(bin ? bin : ".") + "/../tests/modules/provider/provider.so";
        g_free(bin);
        g_free(self);
        gchar* content = nullptr;
        gsize length = 0;
        if (!g_file_get_contents(fixture.c_str(), &content, &length, nullptr))
        {
            mError = "cannot read " + fixture + " (build the vonex_fixtures target)";
            return;
        }
        gchar* dir = g_dir_make_tmp("vonex-bench-XXXXXX", nullptr);
        if (!dir)
        {
            mError = "cannot make a temporary folder";
            g_free(content);
            return;
        }
        mPath = std::string(dir) + "/";
        g_free(dir);
        for (int i = 0; i < kModules; i++)
        {
            char name[32];
            snprintf(name, sizeof(name), "module_%04d.so", i);
            mFiles.push_back(mPath + name);
            g_file_set_contents(mFiles.back().c_str(), content, (gssize)length, nullptr);
        }
        g_free(content);
    }
    ~ModuleFolder()
    {
        for (const std::string& file : mFiles)
            g_remove(file.c_str());
        if (!mPath.empty())
            g_rmdir(mPath.c_str());
    }

    std::string mPath;
    std::vector<std::string> mFiles;
    std::string mError;
};

ModuleFolder& Folder()
{
    static ModuleFolder folder;
    return folder;
}

void BM_ServerInitialize(benchmark::State& state)
{
    ModuleFolder& folder = Folder();
    if (!folder.mError.empty())
    {
        state.SkipWithError(folder.mError.c_str());
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<CVonexServer> server(new CVonexServer);
        server->AddSearchPath(&folder.mPath[0]);
        server->Initialize(nullptr, Discard);
        state.PauseTiming();
        server->Shutdown();
        server.reset();
        state.ResumeTiming();
    }
    state.counters["modules"] = benchmark::Counter(kModules * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_BareLoadLoop(benchmark::State& state)
{
    ModuleFolder& folder = Folder();
    if (!folder.mError.empty())
    {
        state.SkipWithError(folder.mError.c_str());
        return;
    }
    // The modules adopt this server's sink, as they would from a real one.
    Set_Vnx_Printf(Discard);
    std::unique_ptr<CVonexServer> server(new CVonexServer);
    std::vector<void*> handles;
    handles.reserve(kModules);
    for (auto _ : state)
    {
        for (const std::string& file : folder.mFiles)
        {
            void* handle = dlopen(file.c_str(), RTLD_NOW);
            auto entry = reinterpret_cast<PFN_VONEX_ENUMERATEINTERFACES>(dlsym(handle, "Vonex_EnumerateInterfaces"));
            benchmark::DoNotOptimize(entry("3", server.get()));
            handles.push_back(handle);
        }
        state.PauseTiming();
        for (void* handle : handles)
            dlclose(handle);
        handles.clear();
        state.ResumeTiming();
    }
    server.reset();
    Set_Vnx_Printf(nullptr);
    state.counters["modules"] = benchmark::Counter(kModules * state.iterations(), benchmark::Counter::kIsRate);
}

struct ChainTable
{
    int m_nSize;
    void* m_pLink;
};

// Link i of a chain: provides "link<i>" and requires "link<i+1>", except the
// last one, which requires nothing.
class CChainLink : public CVonexBuiltinClient
{
public:
    CChainLink(int i, int count)
    {
        AddAPI(Name(i).c_str(), "", sizeof(ChainTable), VNX_PROVIDE, nullptr);
        if (i + 1 < count)
            AddAPI(Name(i + 1).c_str(), "*", sizeof(ChainTable), VNX_REQUIRE, &mTable);
    }
    static std::string Name(int i) { return "link" + std::to_string(i); }
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        static_cast<ChainTable*>(pAPI->mpTable)->m_pLink = this;
        return true;
    }
    const char* GetInfo() override { return "chain link"; }
    void EnumerateBuiltinInterfaces(CVonexServer*) override {}

private:
    ChainTable mTable = {};
};

class CChainHost : public CVonexClient
{
public:
    CChainHost() { AddAPI("link0", "*", sizeof(ChainTable), VNX_REQUIRE, &mTable); }
    bool RequestAPI(APIDescriptor_t*) override { return false; }
    const char* GetInfo() override { return "chain host"; }
    ChainTable mTable = {};
};

void BM_ResolveChain(benchmark::State& state)
{
    const int count = (int)state.range(0);
    Set_Vnx_Printf(Discard);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CVonexServer> server(new CVonexServer);
        server->Initialize(nullptr, Discard);
        std::vector<std::unique_ptr<CChainLink>> links;
        for (int i = 0; i < count; i++)
        {
            links.emplace_back(new CChainLink(i, count));
            server->EnumerateBuiltinModule(links.back().get());
        }
        CChainHost host;
        state.ResumeTiming();

        bool resolved = server->Resolve(&host);

        state.PauseTiming();
        if (!resolved || host.mTable.m_pLink != links[0].get())
            state.SkipWithError("the chain did not resolve");
        server->Shutdown();
        server.reset();
        state.ResumeTiming();
    }
    Set_Vnx_Printf(nullptr);
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_ServerInitialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoadLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveChain)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond)->Complexity();

BENCHMARK_MAIN();
