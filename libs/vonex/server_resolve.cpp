#include <assert.h>

#include "internal.h"

void CVonexServer::TryPushStack(APIDescriptor_t* pAPI, CVonexClient* pOwner)
{
    if (!mStackOwners.emplace(pAPI, pOwner).second)
        return;
    mStack.push_front(pAPI);
    mbStackChanged = true;
}

CVonexServer::StackIterator CVonexServer::EraseStackEntry(StackIterator iEntry)
{
    mStackOwners.erase(*iEntry);
    return mStack.erase(iEntry);
}

void CVonexServer::PushRequired(CVonexClient* pClient)
{
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        if (pAPI->mType == VNX_REQUIRE && !pAPI->mbTableInitDone)
            TryPushStack(pAPI, pClient);
    }
    int listCount = pClient->GetManagerListCount();
    for (int i = 0; i < listCount; i++)
    {
        CVonexAPIManager* pManager = pClient->GetManagerList(i);
        assert(pManager->GetType() == API_LIST);
        pManager->InitializeAPIList();
        for (int j = 0; j < pManager->GetAPICount(); j++)
        {
            if (!pManager->GetAPI(j)->mbTableInitDone)
                TryPushStack(pManager->GetAPI(j), pClient);
        }
    }
    int matchCount = pClient->GetManagerMatchCount();
    for (int i = 0; i < matchCount; i++)
    {
        CVonexAPIManager* pManager = pClient->GetManagerMatch(i);
        for (CVonexClientSlot& slot : mClients)
        {
            int apiCount = slot.mpClient->GetAPICount();
            for (int j = 0; j < apiCount; j++)
            {
                APIDescriptor_t* pProvided = slot.mpClient->GetAPIDescriptor(j);
                if (pProvided->mType != VNX_PROVIDE || !pManager->MatchAPI(pProvided->major_name, pProvided->minor_name))
                    continue;
                if (APIDescriptor_t* pRequire = pManager->BuildRequireAPI(pProvided))
                    TryPushStack(pRequire, pClient);
            }
        }
    }
}

bool CVonexServer::ResolveAPI(APIDescriptor_t* pAPI)
{
    for (CVonexClientSlot& slot : mClients)
    {
        CVonexClient* pClient = slot.mpClient;
        int count = pClient->GetAPICount();
        for (int i = 0; i < count; i++)
        {
            APIDescriptor_t* pProvided = pClient->GetAPIDescriptor(i);
            if (pProvided->mType != VNX_PROVIDE || !MatchAPI(pAPI, pProvided))
                continue;
            pClient->CheckSetActive();
            if (!pClient->IsActive())
            {
                // Its own requirements come first; a later slot may still
                // serve pAPI in this call.
                PushRequired(pClient);
                break;
            }
            if (pAPI->mSize != pProvided->mSize)
            {
                Vnx_Printf("ERROR: version mismatch for API '%s' '%s' found in '%s' (size %d != %d)\n",
                           pAPI->major_name, pAPI->minor_name, pClient->GetInfo(), pAPI->mSize, pProvided->mSize);
                Vnx_Printf("  the module and the server are incompatible\n");
                continue;
            }
            if (!pAPI->mpTable)
            {
                Vnx_Printf("ERROR: no function table for API '%s' '%s' to be filled by '%s'\n", pAPI->major_name,
                           pAPI->minor_name, pClient->GetInfo());
                continue;
            }
            Vnx_Printf("RequestAPI '%s' '%s' from '%s' for API %p\n", pAPI->major_name, pAPI->minor_name,
                       pClient->GetInfo(), static_cast<void*>(pAPI));
            if (!pClient->RequestAPI(pAPI))
            {
                Vnx_Printf("ERROR: RequestAPI failed\n");
                return false;
            }
            pProvided->mRefCount++;
            pAPI->mbTableInitDone = true;
            return true;
        }
    }
    return false;
}

bool CVonexServer::DoResolve(CVonexClient* pClient)
{
    bool found = false;
    for (CVonexClientSlot& slot : mClients)
    {
        if (slot.mpClient == pClient)
        {
            found = true;
            break;
        }
    }
    if (!found)
    {
        Vnx_Printf("CVonexrServer::Resolve adding new client slot '%s'\n", pClient->GetInfo());
        CVonexClientSlot slot;
        slot.mpClient = pClient;
        slot.mFileName = "local client";
        mClients.push_front(slot);
    }
    pClient->ForceSetActive();
    PushRequired(pClient);
    mbStackChanged = true;
    StackIterator iCurrent = mStack.begin();
    while (!mStack.empty())
    {
        if (mbStackChanged)
        {
            mbStackChanged = false;
            iCurrent = mStack.begin();
        }
        else if (++iCurrent == mStack.end())
        {
            Vnx_Printf("ERROR: CVonexServer::Resolve, failed to resolve\n");
            DumpStack();
            return false;
        }
        if (ResolveAPI(*iCurrent))
        {
            EraseStackEntry(iCurrent);
            mbStackChanged = true;
        }
    }
    return true;
}

bool CVonexServer::Resolve(CVonexClient* pClient)
{
    bool ret = DoResolve(pClient);
    for (SlotIterator iSlot = mClients.begin(); iSlot != mClients.end();)
    {
        if (iSlot->mpClient->IsActive())
        {
            ++iSlot;
            continue;
        }
        Vnx_Printf("Unloading an unused module: '%s'\n", iSlot->mpClient->GetInfo());
        iSlot = ShutdownClient(iSlot);
    }
    return ret;
}
