#include "process_modules.h"

namespace
{

bool Known(const CVnxFileId& id)
{
    return id.device != 0 || id.inode != 0;
}

} // namespace

CVnxProcessModules& CVnxProcessModules::Instance()
{
    static CVnxProcessModules s_modules;
    return s_modules;
}

bool CVnxProcessModules::ClaimFile(const CVnxFileId& id, const CVonexServer* pServer, const char* soname,
                                   CHolder& holder)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (Known(id))
    {
        auto found = mByFile.find(id);
        if (found != mByFile.end() && found->second->pServer != pServer)
        {
            holder = CHolder{found->second->pServer, found->second->file};
            return false;
        }
        // A claim of this server's own that no slot holds any longer (its
        // slots are looked at first) makes way for the new one.
        if (found != mByFile.end())
            Erase(found->second);
    }
    mClaims.push_back(CClaim{pServer, soname, id, nullptr});
    if (Known(id))
        mByFile[id] = std::prev(mClaims.end());
    return true;
}

bool CVnxProcessModules::ClaimHandle(const CVnxFileId& id, void* handle, const CVonexServer* pServer,
                                     const char* soname, CHolder& holder)
{
    std::lock_guard<std::mutex> lock(mLock);
    auto other = mByHandle.find(handle);
    if (other != mByHandle.end() && other->second->pServer != pServer)
    {
        holder = CHolder{other->second->pServer, other->second->file};
        return false;
    }
    ClaimIterator claim;
    if (!Find(id, nullptr, pServer, claim))
    {
        mClaims.push_back(CClaim{pServer, soname, id, nullptr});
        claim = std::prev(mClaims.end());
    }
    claim->handle = handle;
    mByHandle[handle] = claim;
    return true;
}

bool CVnxProcessModules::HeldByOther(const CVnxFileId& id, const CVonexServer* pServer, CHolder& holder) const
{
    std::lock_guard<std::mutex> lock(mLock);
    auto found = Known(id) ? mByFile.find(id) : mByFile.end();
    if (found == mByFile.end() || found->second->pServer == pServer)
        return false;
    holder = CHolder{found->second->pServer, found->second->file};
    return true;
}

void CVnxProcessModules::Release(const CVnxFileId& id, void* handle, const CVonexServer* pServer)
{
    std::lock_guard<std::mutex> lock(mLock);
    ClaimIterator claim;
    if (Find(id, handle, pServer, claim))
        Erase(claim);
}

void CVnxProcessModules::ReleaseAll(const CVonexServer* pServer)
{
    std::lock_guard<std::mutex> lock(mLock);
    for (ClaimIterator claim = mClaims.begin(); claim != mClaims.end();)
    {
        ClaimIterator next = std::next(claim);
        if (claim->pServer == pServer)
            Erase(claim);
        claim = next;
    }
}

bool CVnxProcessModules::Find(const CVnxFileId& id, void* handle, const CVonexServer* pServer, ClaimIterator& found)
{
    if (Known(id))
    {
        auto byFile = mByFile.find(id);
        if (byFile != mByFile.end() && byFile->second->pServer == pServer)
        {
            found = byFile->second;
            return true;
        }
    }
    auto byHandle = handle ? mByHandle.find(handle) : mByHandle.end();
    if (byHandle == mByHandle.end() || byHandle->second->pServer != pServer)
        return false;
    found = byHandle->second;
    return true;
}

void CVnxProcessModules::Erase(ClaimIterator claim)
{
    if (Known(claim->id))
        mByFile.erase(claim->id);
    if (claim->handle)
        mByHandle.erase(claim->handle);
    mClaims.erase(claim);
}

void Vnx_HeldElsewhere(const CVnxProcessModules::CHolder& holder, Str& reason)
{
    reason.Format("already loaded by another server (%p) as '%s'", static_cast<const void*>(holder.pServer),
                  holder.file.c_str());
}

CVnxModuleClaim::~CVnxModuleClaim()
{
    if (mbClaimed && !mbKept)
        CVnxProcessModules::Instance().Release(mId, mpHandle, mpServer);
}

bool CVnxModuleClaim::File(const char* soname, CVnxProcessModules::CHolder& holder)
{
    mbClaimed = CVnxProcessModules::Instance().ClaimFile(mId, mpServer, soname, holder);
    return mbClaimed;
}

bool CVnxModuleClaim::Handle(void* handle, const char* soname, CVnxProcessModules::CHolder& holder)
{
    if (!CVnxProcessModules::Instance().ClaimHandle(mId, handle, mpServer, soname, holder))
        return false;
    mpHandle = handle;
    mbClaimed = true;
    return true;
}
