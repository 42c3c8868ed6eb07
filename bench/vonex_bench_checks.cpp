#include "vonex_bench_checks.h"

static std::unordered_map<const CVonexClient*, int>* g_pCheckCounts = nullptr;

void CountChecks(std::unordered_map<const CVonexClient*, int>* pCounts)
{
    g_pCheckCounts = pCounts;
}

// The linker sends every call of the member function here, the client as
// its first argument, and names the function itself __real_<name>.
extern "C" bool __real__ZN12CVonexClient14CheckSetActiveEv(CVonexClient* pClient);

extern "C" bool __wrap__ZN12CVonexClient14CheckSetActiveEv(CVonexClient* pClient)
{
    if (g_pCheckCounts)
        (*g_pCheckCounts)[pClient]++;
    return __real__ZN12CVonexClient14CheckSetActiveEv(pClient);
}
