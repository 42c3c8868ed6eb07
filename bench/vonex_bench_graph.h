#ifndef VONEX_BENCH_GRAPH_H
#define VONEX_BENCH_GRAPH_H

#include <stddef.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vonex.h"

struct BenchTable
{
    int m_nSize;
    void* m_pLink;
};

// A builtin client that provides and requires by name; a request fills the
// requirer's table with the provider's address.
class CBenchClient : public CVonexBuiltinClient
{
public:
    void Provide(const std::string& major, const std::string& minor);
    void Require(const std::string& major, const std::string& minor);
    bool RequestAPI(APIDescriptor_t* pAPI) override;
    bool OnActivate() override { return !mbRefuse; }
    const char* GetInfo() override { return "bench client"; }
    void EnumerateBuiltinInterfaces(CVonexServer*) override {}
    // As a server makes the client it resolves active, without a check.
    void Activate() { ForceSetActive(); }

    bool mbRefuse = false;
    // Its place among the graph's clients (the host first), and the place of
    // its first descriptor among all of theirs, as a server could number
    // them when they register.
    size_t mId = 0;
    size_t mFirstApi = 0;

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
// alone, the part of the first that every server pays before any search.
enum EPhase
{
    PHASE_RESOLVE,
    PHASE_UNLOAD,
    PHASE_SHUTDOWN,
    PHASE_REGISTER
};

std::string Number(int i);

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
    CGraph(EShape shape, EPhase phase, int n);
    // Every client that the phase registers, in the order it does.
    template <class Visit>
    void EachRegistered(Visit visit)
    {
        if (mbHostRegistered)
            visit(mHost);
        for (std::unique_ptr<CBenchClient>& client : mClients)
            visit(*client);
    }
    template <class Server>
    void Register(Server& server)
    {
        EachRegistered([&server](CBenchClient& client) { server.EnumerateBuiltinModule(&client); });
    }
    CBenchClient* Host() { return &mHost; }
    bool HostRegistered() const { return mbHostRegistered; }
    // Every client once, the host first: by mId.
    template <class Visit>
    void EachClient(Visit visit)
    {
        visit(mHost);
        for (std::unique_ptr<CBenchClient>& client : mClients)
            visit(*client);
    }
    CBenchClient& Client(size_t id) { return id == 0 ? mHost : *mClients[id - 1]; }
    size_t ClientCount() const { return mClients.size() + 1; }
    size_t ApiCount() const { return mApiCount; }
    // The descriptors that Shutdown will keep allocated, still counted in
    // use.
    std::vector<APIDescriptor_t*> Kept();

private:
    CBenchClient& Add();
    void MakeChain(EPhase phase, int n);
    void MakeFan(EPhase phase, int n);
    void MakeTree(EPhase phase, int n);

    std::vector<std::unique_ptr<CBenchClient>> mClients;
    CBenchClient mHost;
    bool mbHostRegistered;
    size_t mApiCount = 0;
};

#endif
