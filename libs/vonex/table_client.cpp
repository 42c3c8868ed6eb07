#include "vonex_client.h"

#include <string.h>

CVonexTableClient::CVonexTableClient(const char* name, const char* info, std::initializer_list<CVonexTable> tables)
    : mName(name), mInfo(info), mTables(tables), mbDeclared(false)
{
}

bool CVonexTableClient::Declare()
{
    // A client registered with a server and also resolved must not declare
    // its tables twice: each would be a descriptor of its own.
    if (mbDeclared)
        return true;
    mbDeclared = true;
    bool declared = true;
    for (const CVonexTable& table : mTables)
        declared &= AddAPI(table.major, table.minor, table.size, table.type, table.pTable);
    return declared;
}

CVonexClient* CVonexTableClient::Enumerate(const char* version, CVonexServer* pServer)
{
    if (strcmp(version, VONEX_INTERFACE_VERSION) != 0)
    {
        Vnx_Printf("ERROR: vonex API version mismatch: should be '" VONEX_INTERFACE_VERSION "', got '%s'\n", version);
        return nullptr;
    }
    Set_Vnx_Printf(pServer->Get_Vnx_Printf());
    return Declare() ? this : nullptr;
}

void CVonexTableClient::EnumerateBuiltinInterfaces(CVonexServer* pServer)
{
    (void)pServer;
    Declare();
}

bool CVonexTableClient::RequestAPI(APIDescriptor_t* pAPI)
{
    // The server picked the first of this client's provided descriptors
    // that matches, in declaration order: the same table is found here.
    for (const CVonexTable& table : mTables)
    {
        if (table.type != VNX_PROVIDE || !table.pTable || table.size != pAPI->mSize ||
            !CVonexServer::MatchAPI(pAPI->major_name, pAPI->minor_name, table.major, table.minor ? table.minor : ""))
            continue;
        memcpy(static_cast<char*>(pAPI->mpTable) + sizeof(int), static_cast<const char*>(table.pTable) + sizeof(int),
               (size_t)table.size - sizeof(int));
        return true;
    }
    Vnx_Printf("ERROR: RequestAPI( '%s' ) not found in '%s'\n", pAPI->major_name, GetInfo());
    return false;
}
