#include <assert.h>

#include "internal.h"

void CVonexServer::TryPushStack(APIDescriptor_t* pAPI, CVonexClient* pOwner, bool bManaged)
{
    if (!mpStackIndex->Push(pAPI, pOwner, bManaged))
        return;
    mbStackChanged = true;
    // The new front is searched next: its buckets' cells come meanwhile.
    mpProviders->FetchAhead(mpStackIndex->Lookup(mpStackIndex->Front()), 0);
}

void CVonexServer::FetchDescriptors(CVonexClient* pClient, int count)
{
    // A candidate's descriptors are read next, to see whether it is active
    // and what it requires, and its requirements are looked for on the
    // stack, as their owner's entries are: their cache misses overlap
    // rather than come one by one.
    mpStackIndex->PrefetchOwner(pClient);
    FetchFirstDescriptors(pClient, count, [this](const APIDescriptor_t* pAPI) { mpStackIndex->Prefetch(pAPI); });
}

void CVonexServer::PushRequired(CVonexClient* pClient)
{
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        if (i + (int)VNX_FETCH_AHEAD < count)
            mpStackIndex->Prefetch(pClient->GetAPIDescriptor(i + (int)VNX_FETCH_AHEAD));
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
