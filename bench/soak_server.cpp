// Runs Initialize, Resolve and Shutdown of a module server over the fixture
// modules 1,000 times in one process, and checks that memory and open files
// at the end are what they were after the first round, but for the API
// descriptors that the design keeps on purpose. Each round loads a
// plugin-like module that needs the host's tables, a chain of three modules,
// a requirer with its provider, and a module nobody needs, which Resolve
// unloads again.

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fixture_api.h"
#include "soak_stats.h"
#include "vonex.h"

namespace
{

const long ROUNDS = 1000;
const char* const MODULE_DIRS[] = {"typical/", "chain/", "requirer/", "provider/", "unused/"};

// A client's Shutdown leaves a provided descriptor allocated while its count
// says requirements still point at it, and the server tells each one; its
// Shutdown never counts them down, so every round keeps the descriptors of
// the APIs it served.
size_t g_kept_descriptors;

class CKeptCounter : public CVonexObserver
{
public:
    void OnDescriptorKept(CVonexClient*, const APIDescriptor_t*) override { g_kept_descriptors++; }
};

// The log is not shown: the soak measures the heap, not the terminal.
void discard_log(const char*, va_list)
{
}

// The host's own client: provides the editor's two tables and requires the
// plugin and the first module of the chain and the requirer's service.
class CSoakHost : public CVonexBuiltinClient
{
public:
    bool RequestAPI(APIDescriptor_t*) override { return true; }
    const char* GetInfo() override { return "soak host"; }
    const char* GetName() override { return "soak"; }
    void EnumerateBuiltinInterfaces(CVonexServer*) override
    {
        AddAPI("brontel", "soak", sizeof(_VEKFuncTable_1), VNX_PROVIDE, nullptr);
        AddAPI("qgl", "soak", sizeof(_VEKQglTable), VNX_PROVIDE, nullptr);
        AddAPI("plugin", "*", sizeof(_VEKPluginTable), VNX_REQUIRE, &mPlugin);
        AddAPI("chain_a", "*", sizeof(_FixtureTable), VNX_REQUIRE, &mChain);
        AddAPI("service", "*", sizeof(_FixtureTable), VNX_REQUIRE, &mService);
    }

    bool Served() const { return mPlugin.m_pfnVEKPlug_GetName && mChain.m_pfnGetName && mService.m_pfnGetName; }

private:
    _VEKPluginTable mPlugin = {};
    _FixtureTable mChain = {};
    _FixtureTable mService = {};
};

bool round_trip(const std::string& root)
{
    CVonexServer* server = new CVonexServer;
    for (const char* dir : MODULE_DIRS)
    {
        std::string path = root + dir;
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        server->AddSearchPath(text.data());
    }
    CKeptCounter counter;
    server->SetObserver(&counter);
    bool served = server->Initialize(nullptr, discard_log);
    CSoakHost* host = new CSoakHost;
    server->EnumerateBuiltinModule(host);
    served = server->Resolve(host) && served && host->Served();
    server->Shutdown();
    server->DecRef();
    host->DecRef();
    return served;
}

} // namespace

int main(int argc, char** argv)
{
    soak_exact_heap(argv);
    long rounds = argc > 1 ? atol(argv[1]) : ROUNDS;
    std::string root = argc > 2 ? argv[2] : VONEX_FIXTURE_DIR "/";

    soak_measure();
    bool served = round_trip(root);
    soakstats_t first = soak_measure();
    g_kept_descriptors = 0;
    for (long i = 1; i < rounds && served; i++)
        served = round_trip(root);
    soakstats_t last = soak_measure();

    if (!served)
    {
        printf("soak_server: a round did not resolve the host's requirements\n");
        return 1;
    }
    soakkept_t kept = {g_kept_descriptors, g_kept_descriptors * sizeof(APIDescriptor_t),
                       "provided API descriptors still counted as in use when their client shut down"};
    return soak_report("soak_server", rounds, first, last, kept);
}
