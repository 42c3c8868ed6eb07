// The module server against the reference server (the plain scans it used
// to make) over seeded random module graphs: every log line, every call into
// the clients and managers and every final state must be the same. Each
// family is played as it is, on a server small enough to be scanned, and
// behind padding clients that make the server index its slots.
//
// --graphs=N sets the number of seeds per family and variant (default 300);
// the soak run plays many more.
#include <stdlib.h>
#include <string.h>

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "graph_player.h"
#include "reference_server.h"
#include "vonex/internal.h"

namespace
{

int g_Graphs = 300;

struct Variant
{
    EGraphFamily family;
    bool indexed;
};

// Names a variant in test listings instead of dumping its bytes.
void PrintTo(const Variant& variant, std::ostream* os)
{
    *os << FamilyName(variant.family) << (variant.indexed ? " indexed" : " scanned");
}

std::string VariantName(const testing::TestParamInfo<Variant>& info)
{
    return std::string(FamilyName(info.param.family)) + (info.param.indexed ? "Indexed" : "Scanned");
}

Graph MakeGraph(const Variant& variant, uint32_t seed)
{
    return MakeRandomGraph(variant.family, seed, variant.indexed ? (int)VNX_SCANNED_SLOTS + 4 : 0);
}

// The first line where two outcomes part, with its number.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream left(expected), right(actual);
    std::string a, b;
    for (int line = 1;; line++)
    {
        bool moreLeft = (bool)std::getline(left, a);
        bool moreRight = (bool)std::getline(right, b);
        if (!moreLeft && !moreRight)
            return "none";
        if (a != b || moreLeft != moreRight)
            return "line " + std::to_string(line) + ":\n  reference: " + (moreLeft ? a : "(end)") +
                   "\n  server:    " + (moreRight ? b : "(end)");
    }
}

class Differential : public testing::TestWithParam<Variant>
{
};

TEST_P(Differential, ServerDoesWhatTheReferenceDoes)
{
    for (uint32_t seed = 0; seed < (uint32_t)g_Graphs; seed++)
    {
        Graph graph = MakeGraph(GetParam(), seed);
        std::string expected = PlayGraph<CReferenceServer>(graph);
        std::string actual = PlayGraph<CVonexServer>(graph);
        if (actual != expected)
        {
            FAIL() << "seed " << seed << ": first difference at " << FirstDifference(expected, actual)
                   << "\nreference:\n"
                   << expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, Differential,
                         testing::Values(Variant{FAMILY_CHAIN, false}, Variant{FAMILY_CHAIN, true},
                                         Variant{FAMILY_DIAMOND, false}, Variant{FAMILY_DIAMOND, true},
                                         Variant{FAMILY_FAN, false}, Variant{FAMILY_FAN, true},
                                         Variant{FAMILY_CYCLE, false}, Variant{FAMILY_CYCLE, true},
                                         Variant{FAMILY_MANAGERS, false}, Variant{FAMILY_MANAGERS, true},
                                         Variant{FAMILY_LATE, false}, Variant{FAMILY_LATE, true}),
                         VariantName);

// Graphs made by hand for paths that random graphs reach too seldom.
class CGraphBuilder
{
public:
    explicit CGraphBuilder(int clients) { mGraph.clients.resize(clients, ClientDecl{{}, {}, false, 0, -1, -1}); }
    CGraphBuilder& Api(int client, EAPIType type, const char* major, const char* minor, int size = 8,
                       EWhen when = WHEN_CONSTRUCTED)
    {
        mGraph.clients[client].apis.push_back({when, type, major, minor, size, false});
        return *this;
    }
    CGraphBuilder& Pushes(int client, const char* major)
    {
        mGraph.clients[client].managers.push_back({MANAGER_PUSHING, major, "", 8});
        return *this;
    }
    CGraphBuilder& Marks(int client, int markClient, int markApi)
    {
        mGraph.clients[client].markClient = markClient;
        mGraph.clients[client].markApi = markApi;
        return *this;
    }
    CGraphBuilder& Register(int client)
    {
        mGraph.steps.push_back({STEP_REGISTER, client, WHEN_CONSTRUCTED});
        return *this;
    }
    CGraphBuilder& Resolve(int client)
    {
        mGraph.steps.push_back({STEP_RESOLVE, client, WHEN_CONSTRUCTED});
        return *this;
    }
    // With more clients than a server scans, behind all the others.
    CGraphBuilder& Padded()
    {
        for (size_t i = 0; i <= VNX_SCANNED_SLOTS; i++)
        {
            mGraph.clients.push_back(ClientDecl{{}, {}, false, 0, -1, -1});
            mGraph.steps.insert(mGraph.steps.begin(), {STEP_REGISTER, (int)mGraph.clients.size() - 1,
                                                       WHEN_CONSTRUCTED});
        }
        return *this;
    }
    const Graph& Get() const { return mGraph; }

private:
    Graph mGraph;
};

struct FixedCase
{
    const char* title;
    Graph graph;
};

void PrintTo(const FixedCase& c, std::ostream* os)
{
    *os << c.title;
}

// A provider whose only declaration has the wrong size declares the API
// again in OnActivate: the search that activated it does not see the new
// descriptor, the next one does.
Graph LateRightSize(bool padded)
{
    CGraphBuilder graph(2);
    graph.Api(0, VNX_REQUIRE, "a1", "*")
        .Api(1, VNX_PROVIDE, "a1", "", 12)
        .Api(1, VNX_PROVIDE, "a1", "", 8, WHEN_ACTIVATING)
        .Register(1)
        .Resolve(0)
        .Resolve(0);
    return padded ? graph.Padded().Get() : graph.Get();
}

// c4 is tried for the host's "a5": it pushes its own requirements, then its
// match manager pushes the provided "a1" APIs of c2 (minor name filled) and
// of c3 (minor name other, pushed last, so in front), which no one can
// serve, having no table. c2, when it activates, marks c4's requirement of
// "a1" filled (of the wrong size for either) as met. Unloading c4 then gives
// back one count to the front-most provided entry that matches it: c3's when
// other is "*", c2's when other is another name, even one that shares the
// filled name's hash.
Graph FilledRequirementOfAnUnloadedClient(bool padded, const char* filled, const char* other)
{
    CGraphBuilder graph(5);
    graph.Api(0, VNX_REQUIRE, "a5", "*")
        .Api(2, VNX_PROVIDE, "a1", filled)
        .Marks(2, 4, 0)
        .Api(3, VNX_PROVIDE, "a1", other)
        .Api(4, VNX_REQUIRE, "a1", filled, 12)
        .Api(4, VNX_REQUIRE, "a99", "")
        .Api(4, VNX_PROVIDE, "a5", "")
        .Pushes(4, "a1")
        .Register(3)
        .Register(2)
        .Register(4)
        .Resolve(0);
    return padded ? graph.Padded().Get() : graph.Get();
}

// Names whose 32-bit hashes the indexes share: the major names "api37725"
// and "api49356", and the minor names "m23382" and "m76011" under "a1". The
// provider in front has the other name of each pair and must be passed over.
Graph CollidingNames(bool padded)
{
    CGraphBuilder graph(5);
    graph.Api(0, VNX_REQUIRE, "api49356", "*")
        .Api(0, VNX_REQUIRE, "a1", "m23382")
        .Api(1, VNX_PROVIDE, "api49356", "")
        .Api(2, VNX_PROVIDE, "api37725", "")
        .Api(3, VNX_PROVIDE, "a1", "m23382")
        .Api(4, VNX_PROVIDE, "a1", "m76011")
        .Register(1)
        .Register(3)
        .Register(2)
        .Register(4)
        .Resolve(0);
    return padded ? graph.Padded().Get() : graph.Get();
}

// The first resolution unloads most clients (the padding, and one provider
// nobody needs) but keeps more than a server scans: the host's providers,
// which all provide "shared" too. A client resolved afterwards finds the
// front-most of them in an index made anew.
Graph MostUnloaded()
{
    const int providers = (int)VNX_SCANNED_SLOTS + 2;
    CGraphBuilder graph(providers + 3);
    for (int i = 1; i <= providers; i++)
    {
        std::string name = "k" + std::to_string(i);
        graph.Api(0, VNX_REQUIRE, name.c_str(), "*")
            .Api(i, VNX_PROVIDE, name.c_str(), "")
            .Api(i, VNX_PROVIDE, "shared", "")
            .Register(i);
    }
    graph.Api(providers + 1, VNX_PROVIDE, "unused", "")
        .Register(providers + 1)
        .Resolve(0)
        .Api(providers + 2, VNX_REQUIRE, "shared", "*")
        .Resolve(providers + 2);
    return graph.Padded().Padded().Get();
}

// The host's front requirement names no minor, so the index makes the
// buckets of major names alone for it; the next one names its minor, and the
// buckets of both names are made then from every slot, c2's two among them.
Graph SecondFamilyLater()
{
    CGraphBuilder graph(4);
    graph.Api(0, VNX_REQUIRE, "p", "b")
        .Api(0, VNX_REQUIRE, "p", "*")
        .Api(1, VNX_PROVIDE, "p", "a")
        .Api(2, VNX_PROVIDE, "p", "b")
        .Api(3, VNX_PROVIDE, "p", "b")
        .Register(3)
        .Register(2)
        .Register(1)
        .Register(2)
        .Resolve(0);
    return graph.Padded().Get();
}

// CollidingNames and the filled requirement beside "m76011" mean something
// only while the names do collide.
TEST(CollidingNames, ShareTheirHashes)
{
    EXPECT_EQ(Vnx_NameHash("api37725", nullptr), Vnx_NameHash("api49356", nullptr));
    EXPECT_EQ(Vnx_NameHash("a1", "m23382"), Vnx_NameHash("a1", "m76011"));
}

class DifferentialFixed : public testing::TestWithParam<FixedCase>
{
};

TEST_P(DifferentialFixed, ServerDoesWhatTheReferenceDoes)
{
    std::string expected = PlayGraph<CReferenceServer>(GetParam().graph);
    std::string actual = PlayGraph<CVonexServer>(GetParam().graph);
    EXPECT_EQ(actual, expected) << "first difference at " << FirstDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, DifferentialFixed,
    testing::Values(FixedCase{"LateRightSizeScanned", LateRightSize(false)},
                    FixedCase{"LateRightSizeIndexed", LateRightSize(true)},
                    FixedCase{"FilledRequirementScanned", FilledRequirementOfAnUnloadedClient(false, "x", "*")},
                    FixedCase{"FilledRequirementIndexed", FilledRequirementOfAnUnloadedClient(true, "x", "*")},
                    FixedCase{"CollidingNamesIndexed", CollidingNames(true)},
                    FixedCase{"FilledRequirementBesideACollidingNameIndexed",
                              FilledRequirementOfAnUnloadedClient(true, "m23382", "m76011")},
                    FixedCase{"MostUnloadedIndexedAnew", MostUnloaded()},
                    FixedCase{"SecondFamilyLaterIndexed", SecondFamilyLater()}),
    [](const testing::TestParamInfo<FixedCase>& info) { return std::string(info.param.title); });

// The graphs are worth comparing only if they take the server down every
// path: each of these messages must come up in the first graphs' logs.
TEST(DifferentialGraphs, ReachEveryPathOfTheServer)
{
    const char* const paths[] = {
        "CVonexrServer::Resolve adding new client slot",
        "' activated\n",
        "RequestAPI '",
        "ERROR: RequestAPI failed\n",
        "ERROR: version mismatch for API",
        "ERROR: no function table for API",
        "ERROR: CVonexServer::Resolve, failed to resolve\n",
        "Unloading an unused module",
        "WARNING: ShutdownClient attempted on an active module",
        "ERROR: couldn't find the VNX_PROVIDE for an initialized VNX_REQUIRE API",
        "WARNING: found a VNX_PROVIDE API",
        "WARNING: CVonexAPIManager::InitializeAPIList on an already initialized APIManager\n",
        "WARNING: ~CVonexClient '",
        "interface VNX_REQUIRE_ANY",
        "interface VNX_PROVIDE",
        "test: c0 enumerated\n",
        "AddAPI: VNX_PROVIDE",
    };
    std::set<std::string> missing(std::begin(paths), std::end(paths));
    for (uint32_t seed = 0; seed < 300 && !missing.empty(); seed++)
    {
        for (int family = 0; family < FAMILY_COUNT; family++)
        {
            std::string log = PlayGraph<CReferenceServer>(MakeGraph({(EGraphFamily)family, false}, seed));
            for (auto iPath = missing.begin(); iPath != missing.end();)
                iPath = log.find(*iPath) != std::string::npos ? missing.erase(iPath) : std::next(iPath);
        }
    }
    for (const std::string& path : missing)
        ADD_FAILURE() << "no graph reached: " << path;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
    {
        if (strncmp(argv[i], "--graphs=", 9) == 0)
            g_Graphs = atoi(argv[i] + 9);
    }
    return RUN_ALL_TESTS();
}
