// One fixture module, shaped by its compile definitions:
//   FIXTURE_NAME          client name, provided minor name and GetInfo text
//   FIXTURE_PROVIDES      major name of the one provided API (optional)
//   FIXTURE_PROVIDE_SIZE  its declared size (default: the usual table size)
//   FIXTURE_REQUIRES      blank-separated major names it requires (optional)
//   FIXTURE_VERSION       the interface version it accepts (default: this library's)
//   FIXTURE_RETURNS_NULL  the entry function declines after the version check
//   FIXTURE_LOGS_ADOPTION a line before and after adopting the server's sink
//   FIXTURE_THROWS        the entry function throws after the version check
//   FIXTURE_USES_LIBRARY  the entry function declines unless the fixture
//                         library it is linked with answers
#include <string.h>

#include <stdexcept>

#include "fixture_api.h"
#include "vonex.h"

#ifndef FIXTURE_VERSION
#define FIXTURE_VERSION VONEX_INTERFACE_VERSION
#endif

#ifdef FIXTURE_USES_LIBRARY
extern "C" int FixtureLibraryAnswer();
#endif

static const char* FixtureName()
{
    return FIXTURE_NAME;
}

class CFixtureClient : public CVonexClient
{
public:
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        FixtureAnyTable* pTable = static_cast<FixtureAnyTable*>(pAPI->mpTable);
        if (strcmp(pAPI->major_name, "plugin") == 0)
            pTable->plugin.m_pfnVEKPlug_GetName = FixtureName;
        else
        {
            pTable->fixture.m_pfnGetName = FixtureName;
            pTable->fixture.m_pClient = this;
        }
        return true;
    }
    const char* GetInfo() override { return "fixture " FIXTURE_NAME; }
    const char* GetName() override { return FIXTURE_NAME; }
};

static CFixtureClient g_Client;
#ifdef FIXTURE_REQUIRES
static FixtureAnyTable g_Required[4];
#endif

static void DeclareAPIs()
{
#ifdef FIXTURE_PROVIDES
#ifndef FIXTURE_PROVIDE_SIZE
#define FIXTURE_PROVIDE_SIZE FixtureTableSize(FIXTURE_PROVIDES)
#endif
    g_Client.AddAPI(FIXTURE_PROVIDES, FIXTURE_NAME, FIXTURE_PROVIDE_SIZE, VNX_PROVIDE, nullptr);
#endif
#ifdef FIXTURE_REQUIRES
    char names[] = FIXTURE_REQUIRES;
    char* state = nullptr;
    int count = 0;
    for (char* major = strtok_r(names, " ", &state); major && count < 4; major = strtok_r(nullptr, " ", &state))
        g_Client.AddAPI(major, "*", FixtureTableSize(major), VNX_REQUIRE, &g_Required[count++]);
#endif
}

VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)
{
    if (strcmp(version, FIXTURE_VERSION) != 0)
    {
        Vnx_Printf("ERROR: vonex API version mismatch: should be '%s', got '%s'\n", FIXTURE_VERSION, version);
        return nullptr;
    }
#ifdef FIXTURE_RETURNS_NULL
    return nullptr;
#endif
#ifdef FIXTURE_THROWS
    throw std::runtime_error("fixture " FIXTURE_NAME " gives up");
#endif
#ifdef FIXTURE_USES_LIBRARY
    if (FixtureLibraryAnswer() != 42)
        return nullptr;
#endif
#ifdef FIXTURE_LOGS_ADOPTION
    Vnx_Printf("fixture " FIXTURE_NAME " before adoption\n");
#endif
    Set_Vnx_Printf(pServer->Get_Vnx_Printf());
#ifdef FIXTURE_LOGS_ADOPTION
    Vnx_Printf("fixture " FIXTURE_NAME " after adoption\n");
#endif
    DeclareAPIs();
    return &g_Client;
}
