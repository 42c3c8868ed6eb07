#include "hostclient.h"

#include <string.h>

#include "pluginlist.h"
#include "pluginmanager.h"
#include "services/hosttable.h"

CVekHostClient::CVekHostClient(const _VEKQglTable& qgl) : mQglTable(qgl)
{
    BuildFuncTable(mFuncTable);
}

CVekHostClient::~CVekHostClient()
{
    if (mpManager)
        mpManager->DecRef();
}

void CVekHostClient::EnumerateBuiltinInterfaces(CVonexServer* pServer)
{
    AddAPI("brontel", "*", sizeof(_VEKFuncTable_1), VNX_PROVIDE, &mFuncTable);
    AddAPI("qgl", "*", sizeof(_VEKQglTable), VNX_PROVIDE, &mQglTable);
    // "*" in the configuration means every plugin, as without it.
    char* names = nullptr;
    if (pServer->SelectClientConfig(GetName()) && pServer->GetConfigForAPI("plugin", &names) && strcmp(names, "*") != 0)
    {
        mConfigured = names;
        SetManager(new CPluginListManager(names));
    }
    else
        SetManager(new CPluginMatchManager());
    AddManager(mpManager);
}

bool CVekHostClient::RequestAPI(APIDescriptor_t* pAPI)
{
    const void* pSource = nullptr;
    size_t size = 0;
    if (strcmp(pAPI->major_name, "brontel") == 0)
    {
        pSource = &mFuncTable;
        size = sizeof mFuncTable;
    }
    else if (strcmp(pAPI->major_name, "qgl") == 0)
    {
        pSource = &mQglTable;
        size = sizeof mQglTable;
    }
    if (!pSource)
    {
        Vnx_Printf("ERROR: RequestAPI( '%s' ) not found in '%s'\n", pAPI->major_name, GetInfo());
        return false;
    }
    if (!pAPI->mpTable || pAPI->mSize != (int)size)
    {
        Vnx_Printf("ERROR: RequestAPI( '%s' ) without a table of %d bytes in '%s'\n", pAPI->major_name, (int)size,
                   GetInfo());
        return false;
    }
    memcpy(pAPI->mpTable, pSource, size);
    return true;
}

const char* CVekHostClient::GetInfo()
{
    return "vekhost headless editor host " VONEX_VERSION_STRING;
}

const char* CVekHostClient::GetName()
{
    return "vekhost";
}
