/*
 * Builds the clients of a benchmark graph, which find each other only by the names they provide
 * and require. The constructor has one maker append the clients of the shape, then numbers clients
 * and descriptors in a single pass. Descriptors added after that pass would have no number of
 * their own.
 */
#include "vonex_bench_graph.h"

void CBenchClient::Provide(const std::string& major, const std::string& minor)
{
    AddAPI(major.c_str(), minor.c_str(), sizeof(BenchTable), VNX_PROVIDE, nullptr);
}

void CBenchClient::Require(const std::string& major, const std::string& minor)
{
    mTables.emplace_back();
    AddAPI(major.c_str(), minor.c_str(), sizeof(BenchTable), VNX_REQUIRE, &mTables.back());
}

bool CBenchClient::RequestAPI(APIDescriptor_t* pAPI)
{
    static_cast<BenchTable*>(pAPI->mpTable)->m_pLink = this;
    return true;
}

std::string Number(int i)
{
    return std::to_string(i);
}

CGraph::CGraph(EShape shape, EPhase phase, int n) : mbHostRegistered(phase == PHASE_SHUTDOWN)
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
    size_t id = 0;
    // Running totals: a resolved chain of 3 has 1, 2, 2 and 1 descriptors from the host on, so
    // mFirstApi is 0, 1, 3 and 5, and mApiCount ends at 6.
    EachClient([this, &id](CBenchClient& client) {
        client.mId = id++;
        client.mFirstApi = mApiCount;
        mApiCount += (size_t)client.GetAPICount();
    });
}

std::vector<APIDescriptor_t*> CGraph::Kept()
{
    std::vector<APIDescriptor_t*> kept;
    // The host is passed over: the makers give it requirements only, and the use count is kept on
    // the provided side.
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

CBenchClient& CGraph::Add()
{
    mClients.emplace_back(new CBenchClient);
    return *mClients.back();
}

void CGraph::MakeChain(EPhase phase, int n)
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

void CGraph::MakeFan(EPhase phase, int n)
{
    for (int i = 0; i < n; i++)
    {
        mHost.Require("fan", Number(i));
        CBenchClient& provider = Add();
        provider.Provide("fan", Number(i));
        provider.mbRefuse = phase == PHASE_UNLOAD;
    }
}

void CGraph::MakeTree(EPhase phase, int n)
{
    mHost.Require("mix0", "0");
    for (int i = 0; i < n; i++)
    {
        std::string family = "mix" + Number(i % 100);
        // Added before its node, the twin falls behind it in a list that puts the newest in front.
        if (i % 8 == 7)
            Add().Provide(family, Number(i));
        CBenchClient& node = Add();
        node.Provide(family, Number(i));
        // With n = 6, node 2 requires 5 but not 6, which does not exist.
        for (int child = 2 * i + 1; child <= 2 * i + 2 && child < n; child++)
            node.Require("mix" + Number(child % 100), Number(child));
        // No first child means a leaf: nodes 3, 4 and 5 when n = 6.
        node.mbRefuse = phase == PHASE_UNLOAD && 2 * i + 1 >= n;
    }
}
