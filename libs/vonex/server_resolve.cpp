#include "internal.h"
#include "observer_step.h"

bool CVonexServer::ResolveAPI(size_t place)
{
    // What the loop pushes goes beyond place, which holds the entry until the
    // caller erases it.
    APIDescriptor_t* pAPI = mStack[place];
    // The candidates come in the order of a scan of every slot's descriptors.
    // Such a scan takes a client's descriptor count as it reaches its slot:
    // what the client declares while it is being tried is left to the next
    // search, and is taken into the index as the scan leaves the slot.
    CProviderIndex::Lookup lookup = mpStackIndex->Lookup(place);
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
                mpProviders->Refresh(current.pRecord);
            current = candidate;
            count = current.pClient->GetAPICount();
            FetchDescriptors(current.pClient, count);
        }
        CVonexClient* pClient = current.pClient;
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
        mpProviders->Refresh(current.pRecord);
    // The pushes made room beside the entry, which stays where it was.
    mpStackIndex->Lookup(place) = lookup;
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
    return RunStack();
}

bool CVonexServer::RunStack()
{
    size_t current = 0;
    while (!mStack.empty())
    {
        if (mbStackChanged)
        {
            mbStackChanged = false;
            current = mpStackIndex->Front();
        }
        else if (!mpStackIndex->Next(current, current))
        {
            Vnx_Printf("ERROR: CVonexServer::Resolve, failed to resolve\n");
            NotifyUnmet();
            DumpStack();
            return false;
        }
        else
            FetchAhead(current);
        if (ResolveAPI(current))
        {
            mpStackIndex->Erase(current);
            mbStackChanged = true;
            if (!mStack.empty())
                FetchAhead(mpStackIndex->Front());
        }
    }
    return true;
}

void CVonexServer::FetchAhead(size_t place)
{
    // The search goes from the front towards the back, and starts again at
    // the front after an erasure, where the entries behind the one erased
    // stand: either way the entries behind place come next (after a push the
    // new front is searched, and those behind it wait). What their searches
    // read is fetched a few steps ahead, a stage further at each.
    for (size_t stage = 0; stage < VNX_FETCH_STAGES; stage++)
    {
        size_t distance = 2 * (VNX_FETCH_STAGES - stage);
        if (place >= distance && mStack[place - distance])
            mpProviders->FetchAhead(mpStackIndex->Lookup(place - distance), stage);
    }
}

// How many of the slots' clients are inactive, as a resolution leaves them.
static size_t CountInactive(std::list<CVonexClientSlot>& slots)
{
    size_t inactive = 0;
    CVnxSlotLookahead ahead(slots);
    for (CVonexClientSlot& slot : slots)
    {
        ahead.Next();
        inactive += !slot.mpClient->IsActive();
    }
    return inactive;
}

bool CVonexServer::Resolve(CVonexClient* pClient)
{
    bool ret = DoResolve(pClient);
    UnloadUnused();
    return ret;
}

void CVonexServer::UnloadUnused()
{
    // When most clients are about to go, the index of providers is dropped
    // rather than kept up to date slot by slot: building it anew for the
    // clients that stay, at the next resolution that needs it, costs no
    // more than taking the others out one by one would have.
    if (mpProviders->IsIndexed() && CountInactive(mClients) * 2 > mClients.size())
        mpProviders->Clear();
    CVnxSlotLookahead ahead(mClients);
    for (SlotIterator iSlot = mClients.begin(); iSlot != mClients.end();)
    {
        ahead.Next();
        if (iSlot->mpClient->IsActive())
        {
            ++iSlot;
            continue;
        }
        Vnx_Printf("Unloading an unused module: '%s'\n", iSlot->mpClient->GetInfo());
        Observer().OnModuleUnused(iSlot->mpClient);
        iSlot = ShutdownClient(iSlot);
    }
}
