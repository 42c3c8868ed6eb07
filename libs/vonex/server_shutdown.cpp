#include <algorithm>

#include "internal.h"

static bool IsOwnDescriptor(CVonexClient* pClient, APIDescriptor_t* pAPI)
{
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        if (pClient->GetAPIDescriptor(i) == pAPI)
            return true;
    }
    return false;
}

void CVonexServer::DropStackEntriesOf(CVonexClient* pOwner)
{
    for (StackIterator iEntry = mStack.begin(); iEntry != mStack.end();)
    {
        if (mStackOwners.find(*iEntry)->second == pOwner || IsOwnDescriptor(pOwner, *iEntry))
            iEntry = EraseStackEntry(iEntry);
        else
            ++iEntry;
    }
}

CVonexServer::SlotIterator CVonexServer::ShutdownClient(SlotIterator iSlot)
{
    CVonexClient* pClient = iSlot->mpClient;
    if (pClient->IsActive())
        Vnx_Printf("WARNING: ShutdownClient attempted on an active module '%s'\n", pClient->GetInfo());
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        StackIterator iEntry = std::find(mStack.begin(), mStack.end(), pAPI);
        if (iEntry == mStack.end())
            continue;
        if (pAPI->mType == VNX_REQUIRE && pAPI->mbTableInitDone)
        {
            auto iProvided = std::find_if(mStack.begin(), mStack.end(), [pAPI](APIDescriptor_t* pEntry) {
                return pEntry->mType == VNX_PROVIDE && MatchAPI(pEntry, pAPI);
            });
            if (iProvided != mStack.end())
                (*iProvided)->mRefCount--;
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
        EraseStackEntry(iEntry);
    }
    // What the client's managers made goes with the client.
    DropStackEntriesOf(pClient);
    if (iSlot->mType == VNX_SO)
        iSlot->ReleaseSO();
    return mClients.erase(iSlot);
}

void CVonexServer::Shutdown()
{
    Vnx_Printf("Vonex server core is shutting down\n");
    for (CVonexClientSlot& slot : mClients)
    {
        DropStackEntriesOf(slot.mpClient);
        slot.mpClient->Shutdown();
    }
    for (SlotIterator iSlot = mClients.begin(); iSlot != mClients.end();)
        iSlot = ShutdownClient(iSlot);
}
