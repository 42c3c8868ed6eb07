#include "internal.h"
#include "observer_step.h"
#include "process_modules.h"

void CVonexServer::DropStackEntriesOf(CVonexClient* pOwner)
{
    mpStackIndex->EraseOwnedBy(pOwner);
    // Its own descriptors may stand there for another client's managers.
    if (!mpStackIndex->HasManagedEntries())
        return;
    int count = pOwner->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        // Looked up afresh each turn, since an erasure may pack the stack and move the rest: with
        // a live entry at the back, the third erasure among five places does (3 * 2 > 5).
        size_t place;
        if (mpStackIndex->Find(pOwner->GetAPIDescriptor(i), place))
            mpStackIndex->Erase(place);
    }
}

CVonexServer::SlotIterator CVonexServer::ShutdownClient(SlotIterator iSlot)
{
    CVonexClient* pClient = iSlot->mpClient;
    if (pClient->IsActive())
        Vnx_Printf("WARNING: ShutdownClient attempted on an active module '%s'\n", pClient->GetInfo());
    // Only what stands on the stack is looked at: during Shutdown nothing is
    // left there by now, and most often none of the client's descriptors is.
    int count = mpStackIndex->MayHoldDescriptorsOf(pClient) ? pClient->GetAPICount() : 0;
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        size_t place;
        if (!mpStackIndex->Find(pAPI, place))
            continue;
        if (pAPI->mType == VNX_REQUIRE && pAPI->mbTableInitDone)
        {
            if (APIDescriptor_t* pProvided = mpStackIndex->FirstProvided(pAPI))
                pProvided->mRefCount--;
            else
                Vnx_Printf("ERROR: couldn't find the VNX_PROVIDE for an initialized VNX_REQUIRE API '%s' '%s' '%s'\n",
                           pAPI->major_name, pAPI->minor_name, pClient->GetInfo());
        }
        else if (pAPI->mType == VNX_PROVIDE)
        {
            Vnx_Printf("WARNING: found a VNX_PROVIDE API '%s' '%s' with refcount %d in CVonexServer::ShutdownClient for "
                       "'%s'\n",
                       pAPI->major_name, pAPI->minor_name, pAPI->mRefCount, pClient->GetInfo());
        }
        mpStackIndex->Erase(place);
    }
    return RemoveClient(iSlot);
}

CVonexServer::SlotIterator CVonexServer::RemoveClient(SlotIterator iSlot)
{
    CVonexClient* pClient = iSlot->mpClient;
    // What the client's managers made goes with the client.
    DropStackEntriesOf(pClient);
    mpProviders->RemoveSlot(&*iSlot);
    Observer().OnClientShutDown(pClient, iSlot->mFileName);
    CVnxStepScope step(Observer(), VNX_STEP_UNLOAD, iSlot->mFileName, pClient, nullptr);
    if (iSlot->mType == VNX_SO)
    {
        // Given up once the file is closed, so that no other server opens
        // it while this one's module is still mapped.
        void* handle = iSlot->mpDLL;
        iSlot->ReleaseSO();
        if (handle)
            CVnxProcessModules::Instance().Release(CVnxFileId{iSlot->mDevice, iSlot->mInode}, handle, this);
    }
    return mClients.erase(iSlot);
}

void CVonexServer::Shutdown()
{
    Vnx_Printf("Vonex server core is shutting down\n");
    CVnxSlotLookahead ahead(mClients);
    // No library is closed until every client's Shutdown has run, so one client's Shutdown may
    // still call into another's module.
    for (CVonexClientSlot& slot : mClients)
    {
        ahead.Next();
        DropStackEntriesOf(slot.mpClient);
        NotifyKept(slot.mpClient);
        slot.mpClient->Shutdown();
    }
    // Dropped whole, as every slot is about to go.
    mpProviders->Clear();
    CVnxSlotLookahead again(mClients);
    for (SlotIterator iSlot = mClients.begin(); iSlot != mClients.end();)
    {
        again.Next();
        iSlot = ShutdownClient(iSlot);
    }
}
