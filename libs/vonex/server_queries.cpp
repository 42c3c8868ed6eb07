/*
 * Answers questions about the server's state; the lists hand out pointers to the server's own
 * entries rather than copies, so they hold only while it keeps those entries.
 */
#include "vonex.h"

#include "internal.h"
#include "module_load.h"
#include "process_modules.h"

std::vector<const char*> CVonexServer::GetSearchPaths() const
{
    return std::vector<const char*>(mSearchPaths.begin(), mSearchPaths.end());
}

std::vector<const CVonexClientSlot*> CVonexServer::GetClientSlots() const
{
    std::vector<const CVonexClientSlot*> slots;
    for (const CVonexClientSlot& slot : mClients)
        slots.push_back(&slot);
    return slots;
}

std::vector<APIDescriptor_t*> CVonexServer::GetPendingAPIs() const
{
    std::vector<APIDescriptor_t*> pending;
    // The stack's front is the vector's back, and nulls are erased entries not yet packed away.
    for (auto iEntry = mStack.rbegin(); iEntry != mStack.rend(); ++iEntry)
    {
        if (*iEntry)
            pending.push_back(*iEntry);
    }
    return pending;
}

bool CVonexServer::RefusesModuleFile(const char* soname, Str& reason) const
{
    EVonexRefusal why;
    CVnxFileId id;
    if (CheckModuleFile(soname, false, why, reason, id))
        return true;
    CVnxProcessModules::CHolder holder;
    // A file this server has loaded was caught above, so only the other servers are asked about.
    if (!CVnxProcessModules::Instance().HeldByOther(id, this, holder))
        return false;
    Vnx_HeldElsewhere(holder, reason);
    return true;
}
