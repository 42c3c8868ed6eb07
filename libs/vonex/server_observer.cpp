/*
 * Routes server events to the observer, including requirements still unmet and descriptors of a
 * client that are still referenced.
 */
#include "internal.h"

CVonexObserver& CVonexServer::Observer() const
{
    // One object shared by all servers stands in when no observer is set, so callers need no null
    // check.
    static CVonexObserver s_none;
    return mpObserver ? *mpObserver : s_none;
}

void CVonexServer::NotifyUnmet()
{
    // The pending list is only copied for someone who listens.
    if (!mpObserver)
        return;
    for (APIDescriptor_t* pAPI : GetPendingAPIs())
        mpObserver->OnRequirementUnmet(pAPI);
}

void CVonexServer::NotifyKept(CVonexClient* pClient)
{
    // Without an observer the count is zero, which also keeps the loop from using the null
    // pointer.
    int count = mpObserver ? pClient->GetAPICount() : 0;
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        if (pAPI->mRefCount != 0)
            mpObserver->OnDescriptorKept(pClient, pAPI);
    }
}
