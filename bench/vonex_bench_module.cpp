// One link of a chain of modules, all copies of this one file: the copy named
// m<i>.so provides "module<i>" and requires "module<i+1>". The benchmark's
// host provides the API after the last link.
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "vonex.h"

namespace
{

struct ChainTable
{
    int m_nSize;
    void* m_pLink;
};

class CChainModule : public CVonexClient
{
public:
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        static_cast<ChainTable*>(pAPI->mpTable)->m_pLink = this;
        return true;
    }
    const char* GetInfo() override { return "bench chain module"; }

    ChainTable mNext = {};
};

CChainModule g_Client;

// The link's number, from the name of the file it was loaded from.
bool LinkNumber(int* number)
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&LinkNumber), &info) || !info.dli_fname)
        return false;
    const char* name = strrchr(info.dli_fname, '/');
    return sscanf(name ? name + 1 : info.dli_fname, "m%d.so", number) == 1;
}

} // namespace

VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)
{
    int number;
    if (strcmp(version, "3") != 0 || !LinkNumber(&number))
        return nullptr;
    Set_Vnx_Printf(pServer->Get_Vnx_Printf());
    char name[32];
    snprintf(name, sizeof(name), "module%d", number);
    g_Client.AddAPI(name, "", sizeof(ChainTable), VNX_PROVIDE, nullptr);
    snprintf(name, sizeof(name), "module%d", number + 1);
    g_Client.AddAPI(name, "*", sizeof(ChainTable), VNX_REQUIRE, &g_Client.mNext);
    return &g_Client;
}
