#include <string.h>

#include <algorithm>

#include "internal.h"
#include "served.h"

void CVonexServer::ReleaseRequirement(APIDescriptor_t* pAPI, CVonexClient* pRequirer)
{
    pAPI->mbTableInitDone = false;
    // The departing module's functions are about to be unmapped: a call
    // through the table before it is filled again must fail at once rather
    // than run whatever comes to lie there.
    if (pAPI->mpTable && pAPI->mSize > (int)sizeof(int))
        memset(static_cast<char*>(pAPI->mpTable) + sizeof(int), 0, (size_t)pAPI->mSize - sizeof(int));
    Vnx_Printf("  released '%s' '%s' of '%s'\n", pAPI->major_name, pAPI->minor_name, pRequirer->GetInfo());
    Observer().OnRequirementReleased(pAPI, pRequirer);
}

bool CVonexServer::SwapModule(const char* file, const char* replacement)
{
    SlotIterator iOld = std::find_if(mClients.begin(), mClients.end(), [file](const CVonexClientSlot& slot) {
        return slot.mType == VNX_SO && slot.mpDLL && strcmp(slot.mFileName, file) == 0;
    });
    if (iOld == mClients.end())
    {
        Vnx_Printf("ERROR: no module loaded as '%s' to swap\n", file);
        return false;
    }
    CVonexClient* pOld = iOld->mpClient;
    Vnx_Printf("Swapping module '%s' for '%s'\n", file, replacement);
    Observer().OnSwapBegin(file, pOld, replacement);
    // What the module filled is given back, what it was given is no longer
    // used: the counts of both sides follow.
    std::vector<CVonexClient*> requirers;
    for (const CVnxServed& served : Vnx_FindServed(mClients, pOld))
    {
        // Found by name and table, a count may be met more often than it
        // was raised: it stops at zero.
        if (served.pProvided->mRefCount > 0)
            served.pProvided->mRefCount--;
        if (served.pProvider != pOld || served.pRequirer == pOld)
            continue;
        ReleaseRequirement(served.pRequire, served.pRequirer);
        if (std::find(requirers.begin(), requirers.end(), served.pRequirer) == requirers.end())
            requirers.push_back(served.pRequirer);
    }
    // Match managers know a provider by its descriptor's address, which a
    // descriptor of the replacement may come to have.
    for (CVonexClientSlot& slot : mClients)
        for (int i = 0; i < slot.mpClient->GetManagerMatchCount(); i++)
            if (CVonexMatchManager* pManager = dynamic_cast<CVonexMatchManager*>(slot.mpClient->GetManagerMatch(i)))
                for (int j = 0; j < pOld->GetAPICount(); j++)
                    pManager->ForgetProvider(pOld->GetAPIDescriptor(j));
    DropStackEntriesOf(pOld);
    NotifyKept(pOld);
    pOld->Shutdown();
    RemoveClient(iOld);

    const CVonexClientSlot* pFront = mClients.empty() ? nullptr : &mClients.front();
    Str soname(replacement);
    LoadModule(soname, false);
    CVonexClient* pNew = !mClients.empty() && &mClients.front() != pFront ? mClients.front().mpClient : nullptr;

    mpProviders->Verify();
    for (CVonexClient* pRequirer : requirers)
    {
        PushRequired(pRequirer);
        mpProviders->Refresh(pRequirer);
    }
    mbStackChanged = true;
    bool met = RunStack();
    UnloadUnused();
    if (pNew && !mpProviders->HasSlotFor(pNew))
        pNew = nullptr;
    if (!pNew)
        Vnx_Printf("ERROR: swapping module '%s' for '%s': the replacement was not taken\n", file, replacement);
    else if (!met)
        Vnx_Printf("ERROR: swapping module '%s' for '%s' left requirements unmet\n", file, replacement);
    else
        Vnx_Printf("Swapped module '%s' for '%s'\n", file, replacement);
    Observer().OnSwapEnd(replacement, pNew, pNew && met);
    return pNew && met;
}
