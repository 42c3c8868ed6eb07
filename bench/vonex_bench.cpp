// The module server's costs, each beside the plain scans it used to make
// (CReferenceServer, the tests' oracle), in the same run:
// - resolution, unloading and shutdown of three shapes of builtin clients
//   (a chain, a fan and a mixed tree), from 10 to 100,000 clients; the
//   plain scans stop at 10,000, where they already take seconds;
// - a chain of 100 and of 1,000 modules loaded from a folder, resolved and
//   shut down;
// - Initialize over 1,000 modules, beside a bare loop of dlopen, dlsym and
//   the entry call over the same files;
// - two floors, the least work per client (making the clients, walking
//   their slots), whose growth from 10,000 to 100,000 clients shows what the
//   memory alone costs once the clients outgrow the caches;
// - the touch-once floor of each shape: one pass over the same clients, on
//   the same heap, that reads every descriptor once and fills every table,
//   the least any resolution of the graph must do;
// - what the module system's rules alone cost any server: registration
//   (the Register graphs) and the calls-once floor, the calls into the
//   clients and the log lines that every resolution of the graph makes.
// Resolutions also count the bytes the server holds per client afterwards.
// The modules are copies of bench_chain_module.so, made in a temporary folder
// when the program starts; the module is found next to this program.
//
// Compare within one run, e.g. --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true, so that a shared machine's
// noise falls on both sides alike.
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>

#include "reference_server.h"
#include "vonex.h"

namespace
{

void Discard(const char*, va_list)
{
}

struct BenchTable
{
    int m_nSize;
    void* m_pLink;
};

class CBenchClient : public CVonexBuiltinClient
{
public:
    void Provide(const std::string& major, const std::string& minor)
    {
        AddAPI(major.c_str(), minor.c_str(), sizeof(BenchTable), VNX_PROVIDE, nullptr);
    }
    void Require(const std::string& major, const std::string& minor)
    {
        mTables.emplace_back();
        AddAPI(major.c_str(), minor.c_str(), sizeof(BenchTable), VNX_REQUIRE, &mTables.back());
    }
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        static_cast<BenchTable*>(pAPI->mpTable)->m_pLink = this;
        return true;
    }
    bool OnActivate() override { return !mbRefuse; }
    const char* GetInfo() override { return "bench client"; }
    void EnumerateBuiltinInterfaces(CVonexServer*) override {}

    bool mbRefuse = false;

private:
    // A list keeps the tables where AddAPI was told they are, at one small node each.
    std::list<BenchTable> mTables;
};

enum EShape
{
    SHAPE_CHAIN,
    SHAPE_FAN,
    SHAPE_MIXED
};

// What is timed: registration and a resolution that serves everything;
// a resolution that leaves every client inactive and so unloads them all,
// with their requirements on the stack; Shutdown after a resolution that
// left the host's own unmet requirements on the stack; or registration
// alone, the part of the first that every server pays before any search
// (a slot kept by value in the server's list, with its file name).
enum EPhase
{
    PHASE_RESOLVE,
    PHASE_UNLOAD,
    PHASE_SHUTDOWN,
    PHASE_REGISTER
};

std::string Number(int i)
{
    return std::to_string(i);
}

// The clients of one shape, n of them (the mixed tree has an idle twin
// behind every eighth node, one more client each), and the host, which is
// resolved without a slot.
//   chain: link i provides "link<i>" and requires "link<i+1>"; for
//          unloading, the last link requires an API nobody provides;
//   fan:   the host requires "fan" "<i>" of each provider i; for unloading,
//          every provider refuses to become active;
//   mixed: node i provides "mix<i mod 100>" "<i>" and requires its two
//          children 2i+1 and 2i+2 of the binary tree; for unloading, the
//          leaves refuse to become active.
// For the shutdown, the host is registered first, as a host's own client
// is, so that its slot is the last, and it first requires n APIs that nobody
// provides: they stay on the stack until the end.
class CGraph
{
public:
    CGraph(EShape shape, EPhase phase, int n) : mbHostRegistered(phase == PHASE_SHUTDOWN)
    {
        if (phase == PHASE_SHUTDOWN)
        {
            for (int i = 0; i < n; i++)
                mHost.Require("missing" + Number(i), "*");
        }
        if (shape == SHAPE_CHAIN)
            MakeChain(phase, n);
        else if (shape == SHAPE_FAN)
            MakeFan(phase, n);
        else
            MakeTree(phase, n);
    }
    template <class Server> void Register(Server& server)
    {
        if (mbHostRegistered)
            server.EnumerateBuiltinModule(&mHost);
        for (std::unique_ptr<CBenchClient>& client : mClients)
            server.EnumerateBuiltinModule(client.get());
    }
    CBenchClient* Host() { return &mHost; }
    // Every client once, the host first.
    template <class Visit> void EachClient(Visit visit)
    {
        visit(mHost);
        for (std::unique_ptr<CBenchClient>& client : mClients)
            visit(*client);
    }
    // The descriptors that Shutdown will keep allocated, still counted in
    // use, which the benchmark frees once the server let go of them.
    std::vector<APIDescriptor_t*> Kept()
    {
        std::vector<APIDescriptor_t*> kept;
        for (std::unique_ptr<CBenchClient>& client : mClients)
        {
            for (int i = 0; i < client->GetAPICount(); i++)
            {
                if (client->GetAPIDescriptor(i)->mRefCount != 0)
                    kept.push_back(client->GetAPIDescriptor(i));
            }
        }
        return kept;
    }

private:
    CBenchClient& Add()
    {
        mClients.emplace_back(new CBenchClient);
        return *mClients.back();
    }
    void MakeChain(EPhase phase, int n)
    {
        mHost.Require("link0", "*");
        for (int i = 0; i < n; i++)
        {
            CBenchClient& link = Add();
            link.Provide("link" + Number(i), "");
            if (i + 1 < n)
                link.Require("link" + Number(i + 1), "*");
            else if (phase == PHASE_UNLOAD)
                link.Require("missing", "*");
        }
    }
    void MakeFan(EPhase phase, int n)
    {
        for (int i = 0; i < n; i++)
        {
            mHost.Require("fan", Number(i));
            CBenchClient& provider = Add();
            provider.Provide("fan", Number(i));
            provider.mbRefuse = phase == PHASE_UNLOAD;
        }
    }
    void MakeTree(EPhase phase, int n)
    {
        mHost.Require("mix0", "0");
        for (int i = 0; i < n; i++)
        {
            std::string family = "mix" + Number(i % 100);
            if (i % 8 == 7)
                Add().Provide(family, Number(i));
            CBenchClient& node = Add();
            node.Provide(family, Number(i));
            for (int child = 2 * i + 1; child <= 2 * i + 2 && child < n; child++)
                node.Require("mix" + Number(child % 100), Number(child));
            node.mbRefuse = phase == PHASE_UNLOAD && 2 * i + 1 >= n;
        }
    }

    std::vector<std::unique_ptr<CBenchClient>> mClients;
    CBenchClient mHost;
    bool mbHostRegistered;
};

// What the heap holds in use, in bytes, the blocks malloc maps on their own
// (large vectors) included.
double HeapInUse()
{
    struct mallinfo2 heap = mallinfo2();
    return (double)(heap.uordblks + heap.hblkhd);
}

void Free(std::vector<APIDescriptor_t*>& kept)
{
    for (APIDescriptor_t* pAPI : kept)
        delete pAPI;
    kept.clear();
}

// How each server is made and fed a folder of modules: the server scans it
// itself, the reference is handed the files in the order the scan takes.
std::unique_ptr<CVonexServer> MakeServer(CVonexServer*)
{
    std::unique_ptr<CVonexServer> server(new CVonexServer);
    server->Initialize(nullptr, Discard);
    return server;
}

std::unique_ptr<CReferenceServer> MakeServer(CReferenceServer*)
{
    Set_Vnx_Printf(Discard);
    return std::unique_ptr<CReferenceServer>(new CReferenceServer);
}

void LoadFolder(CVonexServer& server, std::string path)
{
    server.AddSearchPath(&path[0]);
    server.Initialize(nullptr, Discard);
}

void LoadFolder(CReferenceServer& server, const std::string& path)
{
    GDir* dir = g_dir_open(path.c_str(), 0, nullptr);
    while (const gchar* name = dir ? g_dir_read_name(dir) : nullptr)
    {
        Str soname;
        soname.Format("%s%s", path.c_str(), name);
        server.EnumerateInterfaces(soname);
    }
    if (dir)
        g_dir_close(dir);
}

template <class Server> void BM_Graph(benchmark::State& state, EShape shape, EPhase phase)
{
    const int n = (int)state.range(0);
    Set_Vnx_Printf(Discard);
    for (auto _ : state)
    {
        state.PauseTiming();
        // The graph is made and freed outside the timing.
        std::unique_ptr<CGraph> pGraph(new CGraph(shape, phase, n));
        CGraph& graph = *pGraph;
        std::unique_ptr<Server> server = MakeServer((Server*)nullptr);
        bool resolved = false;
        if (phase == PHASE_UNLOAD || phase == PHASE_SHUTDOWN)
            graph.Register(*server);
        if (phase == PHASE_SHUTDOWN)
            resolved = server->Resolve(graph.Host());
        std::vector<APIDescriptor_t*> kept = graph.Kept();
        double heapBefore = HeapInUse();
        state.ResumeTiming();

        if (phase == PHASE_RESOLVE)
        {
            graph.Register(*server);
            resolved = server->Resolve(graph.Host());
        }
        else if (phase == PHASE_UNLOAD)
            resolved = server->Resolve(graph.Host());
        else if (phase == PHASE_SHUTDOWN)
            server->Shutdown();
        else
            graph.Register(*server);

        state.PauseTiming();
        if (phase == PHASE_RESOLVE || phase == PHASE_REGISTER)
            state.counters["bytes/client"] = (HeapInUse() - heapBefore) / n;
        if (phase == PHASE_REGISTER)
            resolved = server->Resolve(graph.Host());
        if (resolved != (phase == PHASE_RESOLVE || phase == PHASE_REGISTER))
            state.SkipWithError("the graph did not resolve as it should");
        if (phase != PHASE_SHUTDOWN)
        {
            kept = graph.Kept();
            server->Shutdown();
        }
        server.reset();
        Free(kept);
        pGraph.reset();
        state.ResumeTiming();
    }
    Set_Vnx_Printf(nullptr);
    state.SetComplexityN(n);
}

// Two floors: what the least work per client costs on this machine as the
// clients outgrow the caches. Growth from 10,000 to 100,000 clients that
// these show too comes from memory, not from the server's algorithm.
// Making the chain's clients (an allocation and two AddAPI calls each):
void BM_MakeClients(benchmark::State& state)
{
    const int n = (int)state.range(0);
    Set_Vnx_Printf(Discard);
    for (auto _ : state)
    {
        CGraph graph(SHAPE_CHAIN, PHASE_RESOLVE, n);
        benchmark::DoNotOptimize(graph.Host());
    }
    Set_Vnx_Printf(nullptr);
    state.SetComplexityN(n);
}

// A walk of the chain's slots (DumpActiveClients: a virtual call and two
// log calls per slot), over the same clients each time:
void BM_SlotWalk(benchmark::State& state)
{
    const int n = (int)state.range(0);
    Set_Vnx_Printf(Discard);
    CGraph graph(SHAPE_CHAIN, PHASE_RESOLVE, n);
    std::unique_ptr<CVonexServer> server = MakeServer((CVonexServer*)nullptr);
    graph.Register(*server);
    for (auto _ : state)
        server->DumpActiveClients();
    server->Shutdown();
    Set_Vnx_Printf(nullptr);
    state.SetComplexityN(n);
}

// One pass of pass over every client of a fresh graph of the shape, the host
// first, in the order the clients were made; the graph is made and freed
// outside the timing, and what the pass gives back is kept from the
// optimiser.
template <class Pass>
void RunFloor(benchmark::State& state, EShape shape, Pass pass)
{
    const int n = (int)state.range(0);
    Set_Vnx_Printf(Discard);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CGraph> graph(new CGraph(shape, PHASE_RESOLVE, n));
        state.ResumeTiming();
        size_t result = 0;
        graph->EachClient([&result, &pass](CBenchClient& client) { result += pass(client); });
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        graph.reset();
        state.ResumeTiming();
    }
    Set_Vnx_Printf(nullptr);
    state.SetComplexityN(n);
}

// The touch-once floor of a shape: each client's descriptors read once (the
// type, the names' first bytes and the size, as a search compares them) and
// each requirement's table filled.
void BM_TouchOnce(benchmark::State& state, EShape shape)
{
    RunFloor(state, shape, [](CBenchClient& client) {
        size_t touched = 0;
        for (int i = 0; i < client.GetAPICount(); i++)
        {
            APIDescriptor_t* pAPI = client.GetAPIDescriptor(i);
            touched += (size_t)pAPI->mType + (unsigned char)pAPI->major_name[0] + (unsigned char)pAPI->minor_name[0] +
                       (size_t)pAPI->mSize;
            if (pAPI->mType == VNX_REQUIRE)
                client.RequestAPI(pAPI);
        }
        return touched;
    });
}

// The calls-once floor of a shape: the calls every resolution of the graph
// makes, whatever finds the providers, without the finding. Each client is
// asked whether it is active before its requirements are met and once more
// after (then OnActivate runs and the activation is logged); each
// requirement's names are compared once with a provider's (its own, here),
// its request is logged and it is filled. Registration (the Register
// graphs) and this are what the module system's own rules cost a server.
void BM_CallsOnce(benchmark::State& state, EShape shape)
{
    RunFloor(state, shape, [](CBenchClient& client) {
        size_t matched = 0;
        client.CheckSetActive();
        for (int i = 0; i < client.GetAPICount(); i++)
        {
            APIDescriptor_t* pAPI = client.GetAPIDescriptor(i);
            if (pAPI->mType != VNX_REQUIRE)
                continue;
            matched += CVonexServer::MatchAPI(pAPI, pAPI);
            Vnx_Printf("RequestAPI '%s' '%s' from '%s' for API %p\n", pAPI->major_name, pAPI->minor_name,
                       client.GetInfo(), static_cast<void*>(pAPI));
            client.RequestAPI(pAPI);
            pAPI->mbTableInitDone = true;
        }
        client.CheckSetActive();
        return matched;
    });
}

// Copies of the chain module in a temporary folder per chain length.
class ModuleFolders
{
public:
    ModuleFolders()
    {
        gchar* self = g_file_read_link("/proc/self/exe", nullptr);
        gchar* bin = self ? g_path_get_dirname(self) : nullptr;
        std::string module = std::string(bin ? bin : ".") + "/bench_chain_module.so";
        g_free(bin);
        g_free(self);
        gchar* content = nullptr;
        gsize length = 0;
        if (!g_file_get_contents(module.c_str(), &content, &length, nullptr))
        {
            mError = "cannot read " + module + " (build the bench_chain_module target)";
            return;
        }
        gchar* dir = g_dir_make_tmp("vonex-bench-XXXXXX", nullptr);
        if (!dir)
        {
            mError = "cannot make a temporary folder";
            g_free(content);
            return;
        }
        mRoot = dir;
        g_free(dir);
        for (int count : {100, 1000})
        {
            std::string folder = mRoot + "/" + Number(count) + "/";
            g_mkdir(folder.c_str(), 0700);
            mFolders.push_back(folder);
            for (int i = 0; i < count; i++)
            {
                mFiles.push_back(folder + "m" + Number(i) + ".so");
                g_file_set_contents(mFiles.back().c_str(), content, (gssize)length, nullptr);
            }
        }
        g_free(content);
    }
    ~ModuleFolders()
    {
        for (const std::string& file : mFiles)
            g_remove(file.c_str());
        for (const std::string& folder : mFolders)
            g_rmdir(folder.c_str());
        if (!mRoot.empty())
            g_rmdir(mRoot.c_str());
    }
    std::string Folder(int count) const { return mRoot + "/" + Number(count) + "/"; }
    std::vector<std::string> Files(int count) const
    {
        std::string folder = Folder(count);
        std::vector<std::string> files;
        for (const std::string& file : mFiles)
        {
            if (file.compare(0, folder.size(), folder) == 0)
                files.push_back(file);
        }
        return files;
    }

    std::string mError;

private:
    std::string mRoot;
    std::vector<std::string> mFolders;
    std::vector<std::string> mFiles;
};

ModuleFolders& Folders()
{
    static ModuleFolders folders;
    return folders;
}

// The host of the module chain: requires the first link and provides the
// API after the last one.
class CModuleHost : public CBenchClient
{
public:
    explicit CModuleHost(int count)
    {
        Require("module0", "*");
        Provide("module" + Number(count), "");
    }
};

// A chain module's provided descriptor and the next module, from the table
// the previous one had filled.
CVonexClient* Linked(CVonexClient* pClient, std::vector<APIDescriptor_t*>& kept)
{
    kept.push_back(pClient->GetAPIDescriptor(0));
    return static_cast<CVonexClient*>(static_cast<BenchTable*>(pClient->GetAPIDescriptor(1)->mpTable)->m_pLink);
}

template <class Server> void BM_ModuleChain(benchmark::State& state)
{
    const int count = (int)state.range(0);
    ModuleFolders& folders = Folders();
    if (!folders.mError.empty())
    {
        state.SkipWithError(folders.mError.c_str());
        return;
    }
    Set_Vnx_Printf(Discard);
    for (auto _ : state)
    {
        state.PauseTiming();
        CModuleHost host(count);
        std::vector<APIDescriptor_t*> kept;
        state.ResumeTiming();

        std::unique_ptr<Server> server = MakeServer((Server*)nullptr);
        LoadFolder(*server, folders.Folder(count));
        bool resolved = server->Resolve(&host);
        state.PauseTiming();
        CVonexClient* pLink = resolved ? static_cast<CVonexClient*>(static_cast<BenchTable*>(
                                             host.GetAPIDescriptor(0)->mpTable)->m_pLink)
                                       : nullptr;
        for (int i = 0; i < count && pLink; i++)
            pLink = Linked(pLink, kept);
        if (pLink != &host)
            state.SkipWithError("the module chain did not resolve");
        kept.push_back(host.GetAPIDescriptor(1));
        state.ResumeTiming();
        server->Shutdown();
        server.reset();

        state.PauseTiming();
        Free(kept);
        state.ResumeTiming();
    }
    Set_Vnx_Printf(nullptr);
    state.SetComplexityN(count);
}

void BM_ServerInitialize(benchmark::State& state)
{
    ModuleFolders& folders = Folders();
    if (!folders.mError.empty())
    {
        state.SkipWithError(folders.mError.c_str());
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<CVonexServer> server(new CVonexServer);
        std::string folder = folders.Folder(1000);
        server->AddSearchPath(&folder[0]);
        server->Initialize(nullptr, Discard);
        state.PauseTiming();
        server->Shutdown();
        server.reset();
        state.ResumeTiming();
    }
    state.counters["modules"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_BareLoadLoop(benchmark::State& state)
{
    ModuleFolders& folders = Folders();
    if (!folders.mError.empty())
    {
        state.SkipWithError(folders.mError.c_str());
        return;
    }
    // The modules adopt this server's sink, as they would from a real one.
    Set_Vnx_Printf(Discard);
    std::unique_ptr<CVonexServer> server(new CVonexServer);
    std::vector<std::string> files = folders.Files(1000);
    std::vector<void*> handles;
    handles.reserve(files.size());
    for (auto _ : state)
    {
        for (const std::string& file : files)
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
    state.counters["modules"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}

void RegisterGraphs()
{
    const char* const shapes[] = {"Chain", "Fan", "Mixed"};
    const char* const phases[] = {"Resolve", "Unload", "Shutdown", "Register"};
    for (int phase = PHASE_RESOLVE; phase <= PHASE_REGISTER; phase++)
    {
        for (int shape = SHAPE_CHAIN; shape <= SHAPE_MIXED; shape++)
        {
            std::string name = std::string(phases[phase]) + shapes[shape];
            benchmark::RegisterBenchmark((name + "/server").c_str(), BM_Graph<CVonexServer>, (EShape)shape,
                                         (EPhase)phase)
                ->Arg(10)
                ->Arg(1000)
                ->Arg(10000)
                ->Arg(100000)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "/reference").c_str(), BM_Graph<CReferenceServer>, (EShape)shape,
                                         (EPhase)phase)
                ->Arg(10)
                ->Arg(1000)
                ->Arg(10000)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (int shape = SHAPE_CHAIN; shape <= SHAPE_MIXED; shape++)
    {
        benchmark::RegisterBenchmark((std::string("TouchOnce") + shapes[shape]).c_str(), BM_TouchOnce, (EShape)shape)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("CallsOnce") + shapes[shape]).c_str(), BM_CallsOnce, (EShape)shape)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

BENCHMARK_TEMPLATE(BM_ModuleChain, CVonexServer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ModuleChain, CReferenceServer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeClients)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlotWalk)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerInitialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoadLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Freed memory stays with the process, so that every round reuses the
    // heap rather than faulting fresh pages in: what is measured is the
    // server (and its baseline), not the allocator handing memory back.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    RegisterGraphs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
