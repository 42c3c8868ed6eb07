#include "internal.h"

CVonexObserver& CVonexServer::Observer() const
{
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
