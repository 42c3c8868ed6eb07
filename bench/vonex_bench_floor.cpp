// The least a server can do for a graph under the module system's rules,
// each cost charged with the rule that makes it:
// - a slot per client, held by value in a list with the newest at the
//   front: here a deque of the public CVonexClientSlot, which puts one at
//   the front without a node of its own (its blocks hold many);
// - the slot keeps its file name as a text of its own, one allocated byte
//   for a builtin client, and freed when the slot goes;
// - registration hands the builtin client the server (its own call), and a
//   client resolved without a slot gets one named "local client", with its
//   log line;
// - a client is activated only through its own check, which a provider gets
//   each time a search meets it while it is inactive; how often is not a
//   choice of the server's but follows from the order of the stack, so it is
//   counted from a real resolution of the same graph (CResolutionCalls), and
//   the resolved client, forced active, is never checked;
// - each inactive provider met pushes its open requirements, at most once
//   each (here a pointer in a vector, found again by the descriptor's
//   number);
// - each met requirement: its names compared with its provider's, the sizes
//   compared, the request logged with the provider's GetInfo, the provider's
//   RequestAPI, the provided API's count raised and the requirement marked
//   met and taken off the stack, in the provider's turn (the clients go
//   from the last made to the host, so that providers come before the
//   clients they serve and each client's memory is visited once; with
//   nothing to serve, in the order they were made);
// - a failed resolution logs its failure and one line per entry left;
// - afterwards every slot is visited, each inactive client logged as
//   unloaded and its descriptors taken off the stack, and its slot erased
//   (here: its text freed, the slot left as a hole, the deque emptied when
//   nothing is kept);
// - a shutdown logs its start, calls every client's own Shutdown (which
//   frees the client's descriptors but those still counted, and warns of
//   those), then logs every client still active as shut down while active
//   and erases its slot, freeing its text; the requirements a failed
//   resolution left on the stack are let go at once.
// Finding providers is left out: that is what the server's own layout buys.
#include "vonex_bench_floor.h"

#include <numeric>
#include <unordered_map>

#include "vonex_bench_checks.h"

double CResolutionCalls::ChecksPerClient() const
{
    // The host is never checked: it counts as a client all the same.
    return checks.empty() ? 0 : (double)std::accumulate(checks.begin(), checks.end(), 0) / (double)checks.size();
}

void CResolutionCalls::Encode(std::vector<double>& numbers) const
{
    numbers.push_back((double)checks.size());
    numbers.insert(numbers.end(), checks.begin(), checks.end());
    numbers.push_back((double)provider.size());
    numbers.insert(numbers.end(), provider.begin(), provider.end());
    numbers.insert(numbers.end(), provided.begin(), provided.end());
    numbers.insert(numbers.end(), owner.begin(), owner.end());
}

bool CResolutionCalls::Decode(const std::vector<double>& numbers)
{
    if (numbers.empty())
        return false;
    size_t clients = (size_t)numbers[0];
    if (numbers.size() < 2 + clients)
        return false;
    size_t apis = (size_t)numbers[1 + clients];
    if (numbers.size() != 2 + clients + 3 * apis)
        return false;
    auto at = numbers.begin() + 1;
    checks.assign(at, at + (long)clients);
    at += (long)clients + 1;
    provider.assign(at, at + (long)apis);
    provided.assign(at + (long)apis, at + 2 * (long)apis);
    owner.assign(at + 2 * (long)apis, numbers.end());
    metFirst.assign(clients + 1, 0);
    for (int id : provider)
    {
        if (id >= 0)
            metFirst[(size_t)id + 1]++;
    }
    std::partial_sum(metFirst.begin(), metFirst.end(), metFirst.begin());
    met.assign(metFirst.back(), 0);
    std::vector<size_t> next(metFirst.begin(), metFirst.end() - 1);
    for (size_t api = 0; api < apis; api++)
    {
        if (provider[api] >= 0)
            met[next[(size_t)provider[api]]++] = api;
    }
    return true;
}

CResolutionCalls CountResolutionCalls(EShape shape, EPhase phase, int n)
{
    CGraph graph(shape, phase, n);
    CVonexServer server;
    graph.Register(server);
    std::unordered_map<const CVonexClient*, int> counts;
    CountChecks(&counts);
    server.Resolve(graph.Host());
    CountChecks(nullptr);

    CResolutionCalls calls;
    std::unordered_map<const CVonexClient*, size_t> ids;
    graph.EachClient([&calls, &counts, &ids](CBenchClient& client) {
        calls.checks.push_back(counts[&client]);
        ids[&client] = client.mId;
    });
    calls.provider.assign(graph.ApiCount(), -1);
    calls.provided.assign(graph.ApiCount(), -1);
    calls.owner.assign(graph.ApiCount(), -1);
    graph.EachClient([&calls, &ids](CBenchClient& client) {
        for (int i = 0; i < client.GetAPICount(); i++)
        {
            calls.owner[client.mFirstApi + (size_t)i] = (int)client.mId;
            APIDescriptor_t* pAPI = client.GetAPIDescriptor(i);
            if (pAPI->mType != VNX_REQUIRE || !pAPI->mbTableInitDone)
                continue;
            auto* pProvider = static_cast<CBenchClient*>(static_cast<BenchTable*>(pAPI->mpTable)->m_pLink);
            for (int j = 0; j < pProvider->GetAPICount(); j++)
            {
                APIDescriptor_t* pProvided = pProvider->GetAPIDescriptor(j);
                if (pProvided->mType == VNX_PROVIDE && pProvided->mRefCount > 0 &&
                    CVonexServer::MatchAPI(pAPI, pProvided))
                {
                    calls.provider[client.mFirstApi + (size_t)i] = (int)ids[pProvider];
                    calls.provided[client.mFirstApi + (size_t)i] = j;
                    break;
                }
            }
        }
    });
    server.Shutdown();
    return calls;
}

namespace
{

// The pending requirements, newest at the back, each one's place found by
// its descriptor's number; a met one leaves a hole, dropped once at the back.
class CFloorStack
{
public:
    explicit CFloorStack(size_t apis) : mPlaces(apis, -1) {}
    void Push(size_t id, APIDescriptor_t* pAPI)
    {
        if (mPlaces[id] >= 0)
            return;
        mPlaces[id] = (int)mEntries.size();
        mEntries.push_back(pAPI);
    }
    void Take(size_t id)
    {
        int place = mPlaces[id];
        if (place < 0)
            return;
        mEntries[(size_t)place] = nullptr;
        mPlaces[id] = -1;
        while (!mEntries.empty() && !mEntries.back())
            mEntries.pop_back();
    }
    bool Empty() const { return mEntries.empty(); }
    void Dump() const
    {
        for (auto iEntry = mEntries.rbegin(); iEntry != mEntries.rend(); ++iEntry)
        {
            if (const APIDescriptor_t* pAPI = *iEntry)
                Vnx_Printf("interface %s %p '%s' '%s'\n", APITypeName[pAPI->mType], static_cast<const void*>(pAPI),
                           pAPI->major_name, pAPI->minor_name);
        }
    }

private:
    std::vector<int> mPlaces;
    std::vector<APIDescriptor_t*> mEntries;
};

void PushRequired(CBenchClient& client, CFloorStack& stack)
{
    int count = client.GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = client.GetAPIDescriptor(i);
        if (pAPI->mType == VNX_REQUIRE && !pAPI->mbTableInitDone)
            stack.Push(client.mFirstApi + (size_t)i, pAPI);
    }
}

void Check(CBenchClient& client, CFloorStack& stack)
{
    client.CheckSetActive();
    if (!client.IsActive())
        PushRequired(client, stack);
}

// Meets the requirements that the provider met in the counted resolution.
void Serve(CGraph& graph, CBenchClient& provider, const CResolutionCalls& calls, CFloorStack& stack)
{
    for (size_t k = calls.metFirst[provider.mId]; k < calls.metFirst[provider.mId + 1]; k++)
    {
        size_t id = calls.met[k];
        CBenchClient& requirer = graph.Client((size_t)calls.owner[id]);
        APIDescriptor_t* pAPI = requirer.GetAPIDescriptor((int)(id - requirer.mFirstApi));
        APIDescriptor_t* pProvided = provider.GetAPIDescriptor(calls.provided[id]);
        if (!CVonexServer::MatchAPI(pAPI, pProvided) || pAPI->mSize != pProvided->mSize)
            continue;
        Vnx_Printf("RequestAPI '%s' '%s' from '%s' for API %p\n", pAPI->major_name, pAPI->minor_name,
                   provider.GetInfo(), static_cast<void*>(pAPI));
        if (!provider.RequestAPI(pAPI))
            continue;
        pProvided->mRefCount++;
        pAPI->mbTableInitDone = true;
        stack.Take(id);
    }
}

void UnloadUnused(std::deque<CVonexClientSlot>& slots, CFloorStack& stack)
{
    size_t kept = 0;
    for (CVonexClientSlot& slot : slots)
    {
        auto* pClient = static_cast<CBenchClient*>(slot.mpClient);
        if (!pClient)
            continue;
        if (pClient->IsActive())
        {
            kept++;
            continue;
        }
        Vnx_Printf("Unloading an unused module: '%s'\n", pClient->GetInfo());
        int count = pClient->GetAPICount();
        for (int i = 0; i < count; i++)
            stack.Take(pClient->mFirstApi + (size_t)i);
        slot.mFileName.Deallocate();
        slot.mpClient = nullptr;
    }
    if (kept == 0)
        slots.clear();
}

} // namespace

void RegisterFloor(CGraph& graph, CVonexServer* pHandedOut, std::deque<CVonexClientSlot>& slots)
{
    graph.EachRegistered([pHandedOut, &slots](CBenchClient& client) {
        client.EnumerateBuiltinInterfaces(pHandedOut);
        slots.emplace_front();
        CVonexClientSlot& slot = slots.front();
        slot.mpClient = &client;
        slot.mType = VNX_BUILTIN;
    });
}

bool ResolveFloor(CGraph& graph, const CResolutionCalls& calls, std::deque<CVonexClientSlot>& slots)
{
    CBenchClient& host = *graph.Host();
    if (!graph.HostRegistered())
    {
        Vnx_Printf("CVonexrServer::Resolve adding new client slot '%s'\n", host.GetInfo());
        slots.emplace_front();
        slots.front().mpClient = &host;
        slots.front().mFileName = "local client";
    }
    host.Activate();
    CFloorStack stack(graph.ApiCount());
    PushRequired(host, stack);
    // Providers before the clients they serve, as the graphs are numbered:
    // each client's own memory and its requirers' is touched in its turn.
    // With nothing to serve, the clients go in the order they were made.
    size_t count = graph.ClientCount();
    bool serving = !calls.met.empty();
    for (size_t turn = 0; turn < count; turn++)
    {
        size_t id = serving ? count - 1 - turn : turn;
        CBenchClient& client = graph.Client(id);
        int checks = calls.checks[id];
        for (int i = 1; i < checks; i++)
            Check(client, stack);
        Serve(graph, client, calls, stack);
        if (checks > 0)
            Check(client, stack);
    }
    bool met = stack.Empty();
    if (!met)
    {
        Vnx_Printf("ERROR: CVonexServer::Resolve, failed to resolve\n");
        stack.Dump();
    }
    UnloadUnused(slots, stack);
    return met;
}

void ShutdownFloor(std::deque<CVonexClientSlot>& slots)
{
    Vnx_Printf("Vonex server core is shutting down\n");
    for (CVonexClientSlot& slot : slots)
    {
        if (slot.mpClient)
            slot.mpClient->Shutdown();
    }
    while (!slots.empty())
    {
        CVonexClient* pClient = slots.front().mpClient;
        if (pClient && pClient->IsActive())
            Vnx_Printf("WARNING: ShutdownClient attempted on an active module '%s'\n", pClient->GetInfo());
        slots.pop_front();
    }
}
