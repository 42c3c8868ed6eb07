#include <assert.h>

#include "internal.h"
#include "observer_step.h"

void CVonexServer::TryPushStack(APIDescriptor_t* pAPI, CVonexClient* pOwner, bool bManaged)
{
    if (mpStackIndex->Push(pAPI, pOwner, bManaged))
        mbStackChanged = true;
}

CVonexServer::StackIterator CVonexServer::EraseStackEntry(StackIterator iEntry)
{
    return mpStackIndex->Erase(iEntry);
}

void CVonexServer::PushRequired(CVonexClient* pClient)
{
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        if (pAPI->mType == VNX_REQUIRE && !pAPI->mbTableInitDone)
            TryPushStack(pAPI, pClient, false);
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
                TryPushStack(pManager->GetAPI(j), pClient, true);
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
                    TryPushStack(pRequire, pClient, true);
            }
        }
    }
}

bool CVonexServer::ResolveAPI(APIDescriptor_t* pAPI)
{
    // The candidates come in the order of a scan of every slot's descriptors.
    // Such a scan takes a client's descriptor count as it reaches its slot:
    // what the client declares while it is being tried is left to the next
    // search, and is taken into the index as the scan leaves the slot.
    CProviderIndex::Lookup lookup = mpProviders->Find(pAPI);
    CProviderIndex::Position from = mpProviders->Start();
    CProviderIndex::Candidate candidate;
    CProviderIndex::Candidate current = {};
    int count = 0;
    bool served = false;
    while (!served && mpProviders->Next(lookup, from, candidate))
    {
        from = mpProviders->After(candidate);
        if (candidate.pSlot != current.pSlot)
        {
            if (current.pSlot)
                mpProviders->Refresh(current.pClient);
            current = candidate;
            count = current.pSlot->mpClient->GetAPICount();
        }
        CVonexClient* pClient = current.pSlot->mpClient;
        if (candidate.at.index >= count)
        {
            from = mpProviders->AfterSlot(candidate);
            continue;
        }
        APIDescriptor_t* pProvided = pClient->GetAPIDescriptor(candidate.at.index);
        pClient->CheckSetActive();
        if (!pClient->IsActive())
        {
            // Its own requirements come first; a later slot may still
            // serve pAPI in this call.
            PushRequired(pClient);
            from = mpProviders->AfterSlot(candidate);
            continue;
        }
        if (pAPI->mSize != pProvided->mSize)
        {
            Vnx_Printf("ERROR: version mismatch for API '%s' '%s' found in '%s' (size %d != %d)\n", pAPI->major_name,
                       pAPI->minor_name, pClient->GetInfo(), pAPI->mSize, pProvided->mSize);
            Vnx_Printf("  the module and the server are incompatible\n");
            Observer().OnSizeMismatch(pAPI, pClient, pAPI->mSize, pProvided->mSize);
            continue;
        }
        if (!pAPI->mpTable)
        {
            Vnx_Printf("ERROR: no function table for API '%s' '%s' to be filled by '%s'\n", pAPI->major_name,
                       pAPI->minor_name, pClient->GetInfo());
            Observer().OnMissingTable(pAPI, pClient);
            continue;
        }
        CVnxStepScope step(Observer(), VNX_STEP_REQUEST_API, nullptr, pClient, pAPI);
        Vnx_Printf("RequestAPI '%s' '%s' from '%s' for API %p\n", pAPI->major_name, pAPI->minor_name,
                   pClient->GetInfo(), static_cast<void*>(pAPI));
        if (!pClient->RequestAPI(pAPI))
        {
            Vnx_Printf("ERROR: RequestAPI failed\n");
            Observer().OnRequestRefused(pAPI, pClient);
            break;
        }
        pProvided->mRefCount++;
        pAPI->mbTableInitDone = true;
        served = true;
    }
    if (current.pSlot)
        mpProviders->Refresh(current.pClient);
    return served;
}

bool CVonexServer::DoResolve(CVonexClient* pClient)
{
    // Whatever the clients declared since the last resolution.
    mpProviders->Verify();
    if (!mpProviders->HasSlotFor(pClient))
    {
        Vnx_Printf("CVonexrServer::Resolve adding new client slot '%s'\n", pClient->GetInfo());
        CVonexClientSlot slot;
        slot.mpClient = pClient;
        slot.mFileName = "local client";
        mClients.push_front(slot);
        mpProviders->AddSlot(&mClients.front());
    }
    pClient->ForceSetActive();
    PushRequired(pClient);
    mpProviders->Refresh(pClient);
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
            NotifyUnmet();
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
        Observer().OnModuleUnused(iSlot->mpClient);
        iSlot = ShutdownClient(iSlot);
    }
    return ret;
}
