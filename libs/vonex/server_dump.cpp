/*
 * Prints the server's state through Vnx_Printf: the descriptor stack from back to front, passing
 * over null entries, and the clients in list order, with inactive ones marked.
 */
#include "internal.h"

void CVonexServer::DumpStack()
{
    for (auto iEntry = mStack.rbegin(); iEntry != mStack.rend(); ++iEntry)
    {
        APIDescriptor_t* pAPI = *iEntry;
        if (pAPI)
            Vnx_Printf("interface %s %p '%s' '%s'\n", APITypeName[pAPI->mType], static_cast<void*>(pAPI), pAPI->major_name,
                       pAPI->minor_name);
    }
}

void CVonexServer::DumpActiveClients()
{
    for (CVonexClientSlot& slot : mClients)
    {
        Vnx_Printf("%s", slot.mpClient->GetInfo());
        Vnx_Printf(slot.mpClient->IsActive() ? "\n" : " (not active)\n");
    }
}
