// The module server's costs, each beside a baseline measured in the same
// run, iteration by iteration:
// - resolution, unloading, shutdown and registration of three shapes of
//   builtin clients (a chain, a fan and a mixed tree, vonex_bench_graph.h),
//   from 10 to 100,000 clients, each beside its floor (vonex_bench_floor.cpp:
//   what the module system's rules make any server do, in the cheapest
//   layout they allow), and the shutdown also beside the server's own
//   registration of the same graph: "floor" and "register" are those
//   times, "floor_ratio" and "register_ratio" the server's time over them. Resolutions also count the bytes the
//   server holds per client afterwards, and "bytes_ratio" sets them beside
//   what the server's registration alone holds;
// - the same graphs with the plain scans the server used to make
//   (CReferenceServer, the tests' oracle), up to 10,000 clients, where they
//   already take seconds;
// - the touch-once pass of each shape: every descriptor read once and every
//   table filled, the least any resolution must touch;
// - a chain of 100 and of 1,000 modules loaded from a folder, resolved and
//   shut down, each beside the reference;
// - Initialize over 1,000 modules, beside a bare loop of dlopen, dlsym and
//   the entry call over the same files;
// - two plain costs per client (making the clients, walking their slots),
//   whose growth from 10,000 to 100,000 clients shows what the memory alone
//   costs once the clients outgrow the caches.
// Every graph round runs in a fresh heap (vonex_bench_heap.h): a child
// process builds the graphs untimed, times its rounds one after another,
// each on graphs of its own, and frees nothing until all are timed, so that
// no side runs in a heap another round left behind. The floors make as many
// activation checks per client as the server's resolution of the same graph
// makes ("checks/client"), counted in a child of its own.
// The modules are copies of bench_chain_module.so, made in a temporary folder
// when the program starts; the module is found next to this program.
//
// Compare within one run, e.g. --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true, and read the medians.
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>

#include "reference_server.h"
#include "vonex.h"
#include "vonex_bench_floor.h"
#include "vonex_bench_graph.h"
#include "vonex_bench_heap.h"

namespace
{

void Discard(const char*, va_list)
{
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

// One measured round: made untimed, run timed, and checked once every round
// of its child has run.
class CRound
{
public:
    virtual ~CRound() {}
    virtual void Run() = 0;
    virtual bool Ok() = 0;
};
typedef std::function<std::unique_ptr<CRound>()> RoundMaker;

struct CRoundResult
{
    double seconds;
    double bytesPerClient;
};

// Room for a round's graph, its server's state and the floors' (a client,
// its descriptors, tables, slots and index entries come to well under this).
const size_t BYTES_PER_CLIENT = 2000;
const size_t MOST_HEAP = 900u << 20;

// Runs rounds of make in one child, each timed alone; false when the child
// failed or a round did not end as it should.
bool RunRounds(size_t rounds, int n, const RoundMaker& make, std::vector<CRoundResult>& results)
{
    size_t heapBytes = std::min(MOST_HEAP, rounds * (size_t)n * BYTES_PER_CLIENT + (32u << 20));
    std::vector<double> numbers = RunInFreshHeap(heapBytes, [rounds, n, &make](std::vector<double>& out) {
        Set_Vnx_Printf(Discard);
        std::vector<std::unique_ptr<CRound>> made;
        for (size_t i = 0; i < rounds; i++)
            made.push_back(make());
        for (std::unique_ptr<CRound>& round : made)
        {
            double heapBefore = HeapInUse();
            auto start = std::chrono::steady_clock::now();
            round->Run();
            auto stop = std::chrono::steady_clock::now();
            out.push_back(std::chrono::duration<double>(stop - start).count());
            out.push_back((HeapInUse() - heapBefore) / n);
        }
        bool ok = true;
        for (std::unique_ptr<CRound>& round : made)
            ok = round->Ok() && ok;
        out.push_back(ok);
    });
    if (numbers.size() != 2 * rounds + 1 || !numbers.back())
        return false;
    for (size_t i = 0; i < rounds; i++)
        results.push_back({numbers[2 * i], numbers[2 * i + 1]});
    return true;
}

// A round of one phase of a server over a fresh graph: what comes before the
// phase is done when the round is made.
template <class Server>
class CServerRound : public CRound
{
public:
    CServerRound(EShape shape, EPhase phase, int n)
        : mGraph(shape, phase, n), mPhase(phase), mServer(MakeServer((Server*)nullptr))
    {
        if (phase == PHASE_UNLOAD || phase == PHASE_SHUTDOWN)
            mGraph.Register(*mServer);
        if (phase == PHASE_SHUTDOWN)
            mbResolved = mServer->Resolve(mGraph.Host());
    }
    void Run() override
    {
        if (mPhase == PHASE_RESOLVE)
        {
            mGraph.Register(*mServer);
            mbResolved = mServer->Resolve(mGraph.Host());
        }
        else if (mPhase == PHASE_UNLOAD)
            mbResolved = mServer->Resolve(mGraph.Host());
        else if (mPhase == PHASE_SHUTDOWN)
            mServer->Shutdown();
        else
            mGraph.Register(*mServer);
    }
    bool Ok() override
    {
        if (mPhase == PHASE_REGISTER)
            mbResolved = mServer->Resolve(mGraph.Host());
        return mbResolved == (mPhase == PHASE_RESOLVE || mPhase == PHASE_REGISTER);
    }

private:
    CGraph mGraph;
    EPhase mPhase;
    std::unique_ptr<Server> mServer;
    bool mbResolved = false;
};

// A round of a floor over a fresh graph: registration, registration and
// resolution, the resolution of registered slots that unloads them all, or
// the shutdown of resolved ones.
class CFloorRound : public CRound
{
public:
    CFloorRound(EShape shape, EPhase phase, int n, const CResolutionCalls& calls)
        : mGraph(shape, phase, n), mPhase(phase), mCalls(calls)
    {
        if (phase == PHASE_UNLOAD || phase == PHASE_SHUTDOWN)
            RegisterFloor(mGraph, &mHandedOut, mSlots);
        if (phase == PHASE_SHUTDOWN)
            mbMet = ResolveFloor(mGraph, mCalls, mSlots);
    }
    void Run() override
    {
        if (mPhase == PHASE_SHUTDOWN)
        {
            ShutdownFloor(mSlots);
            return;
        }
        if (mPhase != PHASE_UNLOAD)
            RegisterFloor(mGraph, &mHandedOut, mSlots);
        if (mPhase != PHASE_REGISTER)
            mbMet = ResolveFloor(mGraph, mCalls, mSlots);
    }
    bool Ok() override
    {
        if (mPhase == PHASE_REGISTER)
            return mSlots.size() == mGraph.ClientCount() - 1;
        if (mPhase == PHASE_SHUTDOWN)
            return mSlots.empty() && !mbMet;
        return mbMet == (mPhase == PHASE_RESOLVE);
    }

private:
    CGraph mGraph;
    EPhase mPhase;
    const CResolutionCalls& mCalls;
    CVonexServer mHandedOut;
    std::deque<CVonexClientSlot> mSlots;
    bool mbMet = false;
};

// The touch-once pass of a shape: each client's descriptors read once (the
// type, the names' first bytes and the size, as a search compares them) and
// each requirement's table filled.
class CTouchRound : public CRound
{
public:
    CTouchRound(EShape shape, int n) : mGraph(shape, PHASE_RESOLVE, n) {}
    void Run() override
    {
        mGraph.EachClient([this](CBenchClient& client) {
            for (int i = 0; i < client.GetAPICount(); i++)
            {
                APIDescriptor_t* pAPI = client.GetAPIDescriptor(i);
                mTouched += (size_t)pAPI->mType + (unsigned char)pAPI->major_name[0] +
                            (unsigned char)pAPI->minor_name[0] + (size_t)pAPI->mSize;
                if (pAPI->mType == VNX_REQUIRE)
                    client.RequestAPI(pAPI);
            }
        });
    }
    bool Ok() override { return mTouched != 0; }

private:
    CGraph mGraph;
    size_t mTouched = 0;
};

// The calls a server's resolution of each graph made, counted once per run
// in a child of their own; null when counting failed.
const CResolutionCalls* CountedCalls(EShape shape, EPhase phase, int n)
{
    static std::map<std::tuple<int, int, int>, CResolutionCalls> counted;
    auto key = std::make_tuple((int)shape, (int)phase, n);
    auto iFound = counted.find(key);
    if (iFound != counted.end())
        return &iFound->second;
    std::vector<double> numbers =
        RunInFreshHeap((size_t)n * BYTES_PER_CLIENT + (32u << 20), [shape, phase, n](std::vector<double>& out) {
            Set_Vnx_Printf(Discard);
            CountResolutionCalls(shape, phase, n).Encode(out);
        });
    CResolutionCalls calls;
    if (!calls.Decode(numbers))
        return nullptr;
    return &(counted[key] = calls);
}

// A baseline, its name as its counters give it.
struct CBaseline
{
    std::string name;
    RoundMaker make;
};

// What a benchmark times, what it is set beside round by round, and what
// its bytes are set beside (measured once; may be empty).
struct CSides
{
    RoundMaker measured;
    std::vector<CBaseline> baselines;
    RoundMaker bytesBaseline;
};

// Set in the environment, the graph benchmarks time the server alone, with
// no baseline and no counting: one child per batch, for a tool that counts
// what the server does in the only process that runs it
// (bench/instruction-growth).
bool ServerAlone()
{
    return getenv("VONEX_BENCH_ALONE") != nullptr;
}

// Times the rounds of sides.measured, each batch of them in a child of its
// own, as many per child as the rounds' clients come to about 100,000; each
// baseline's batch runs beside it, the order turning by one each batch.
// "<name>" is a baseline's mean time, "<name>_ratio" the measured time over
// it.
void RunSides(benchmark::State& state, int n, const CSides& sides)
{
    std::vector<RoundMaker> makers = {sides.measured};
    for (const CBaseline& baseline : sides.baselines)
        makers.push_back(baseline.make);
    std::vector<std::vector<CRoundResult>> results(makers.size());
    std::vector<double> totals(makers.size(), 0.0);
    std::vector<CRoundResult> bytesBaseline;
    size_t used = 0;
    size_t batch = 0;
    double bytes = 0;
    if (sides.bytesBaseline && !RunRounds(1, n, sides.bytesBaseline, bytesBaseline))
    {
        state.SkipWithError("the registration did not run as it should");
        return;
    }
    for (auto _ : state)
    {
        if (used == results[0].size())
        {
            size_t rounds = std::min((size_t)(state.max_iterations - state.iterations()),
                                     std::max((size_t)1, (size_t)(100000 / n)));
            used = 0;
            bool ok = true;
            for (size_t turn = 0; turn < makers.size() && ok; turn++)
            {
                size_t side = (turn + batch) % makers.size();
                results[side].clear();
                ok = RunRounds(rounds, n, makers[side], results[side]);
            }
            batch++;
            if (!ok)
            {
                state.SkipWithError("a round did not run as it should");
                break;
            }
        }
        state.SetIterationTime(results[0][used].seconds);
        bytes += results[0][used].bytesPerClient;
        for (size_t side = 0; side < makers.size(); side++)
            totals[side] += results[side][used].seconds;
        used++;
    }
    double iterations = (double)state.iterations();
    if (iterations == 0)
        return;
    state.counters["bytes/client"] = bytes / iterations;
    for (size_t i = 0; i < sides.baselines.size(); i++)
    {
        state.counters[sides.baselines[i].name] = totals[i + 1] / iterations;
        state.counters[sides.baselines[i].name + "_ratio"] = totals[0] / totals[i + 1];
    }
    if (sides.bytesBaseline)
        state.counters["bytes_ratio"] = (bytes / iterations) / bytesBaseline[0].bytesPerClient;
    state.SetComplexityN(n);
}

template <class Server>
RoundMaker ServerRounds(EShape shape, EPhase phase, int n)
{
    return [shape, phase, n]() { return std::unique_ptr<CRound>(new CServerRound<Server>(shape, phase, n)); };
}

// The floor of the phase, beside the server's: resolution, unloading and
// shutdown make the calls that the server's resolution of the same graph
// made (registration makes none).
bool AddFloor(benchmark::State& state, EShape shape, EPhase phase, int n, CSides& sides)
{
    const CResolutionCalls* pCalls = CountedCalls(shape, phase == PHASE_REGISTER ? PHASE_RESOLVE : phase, n);
    if (!pCalls)
        return false;
    sides.baselines.push_back({"floor", [shape, phase, n, pCalls]() {
                                   return std::unique_ptr<CRound>(new CFloorRound(shape, phase, n, *pCalls));
                               }});
    if (phase == PHASE_RESOLVE || phase == PHASE_UNLOAD)
        state.counters["checks/client"] = pCalls->ChecksPerClient();
    return true;
}

template <class Server> void BM_Graph(benchmark::State& state, EShape shape, EPhase phase)
{
    const int n = (int)state.range(0);
    CSides sides = {ServerRounds<Server>(shape, phase, n), {}, nullptr};
    if (std::is_same<Server, CVonexServer>::value && !ServerAlone())
    {
        // A shutdown is set beside the server's own registration of the graph.
        if (phase == PHASE_SHUTDOWN)
            sides.baselines.push_back({"register", ServerRounds<Server>(shape, PHASE_REGISTER, n)});
        if (!AddFloor(state, shape, phase, n, sides))
        {
            state.SkipWithError("the server's calls could not be counted");
            return;
        }
        if (phase == PHASE_RESOLVE)
            sides.bytesBaseline = ServerRounds<Server>(shape, PHASE_REGISTER, n);
    }
    RunSides(state, n, sides);
}

void BM_TouchOnce(benchmark::State& state, EShape shape)
{
    const int n = (int)state.range(0);
    RunSides(state, n, {[shape, n]() { return std::unique_ptr<CRound>(new CTouchRound(shape, n)); }, {}, nullptr});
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
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "/reference").c_str(), BM_Graph<CReferenceServer>, (EShape)shape,
                                         (EPhase)phase)
                ->Arg(10)
                ->Arg(1000)
                ->Arg(10000)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (int shape = SHAPE_CHAIN; shape <= SHAPE_MIXED; shape++)
    {
        benchmark::RegisterBenchmark((std::string("TouchOnce") + shapes[shape]).c_str(), BM_TouchOnce, (EShape)shape)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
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
    // Freed memory stays with the process, so that the plain benchmarks'
    // rounds reuse the heap rather than fault fresh pages in, and a graph
    // round's child keeps the room it faulted in on the heap's top (see
    // RunInFreshHeap).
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
