#include <string.h>

#include "internal.h"

CVonexServer::CStackIndex::CStackIndex(std::list<APIDescriptor_t*>& stack) : mStack(stack)
{
    // Room for a typical resolution from the start, rather than growing in
    // its first steps.
    mEntries.Reserve(16);
    mOwned.Reserve(16);
}

CVonexServer::CStackIndex::Named* CVonexServer::CStackIndex::Enter(const std::string& name, APIDescriptor_t* pAPI,
                                                                  Entries::iterator& iIn)
{
    Named* pBucket = &*mProvided.try_emplace(name).first;
    pBucket->second.push_front(pAPI);
    iIn = pBucket->second.begin();
    return pBucket;
}

void CVonexServer::CStackIndex::Leave(Named* pBucket, Entries::iterator iIn)
{
    pBucket->second.erase(iIn);
    if (pBucket->second.empty())
        mProvided.erase(mProvided.find(pBucket->first));
}

bool CVonexServer::CStackIndex::Push(APIDescriptor_t* pAPI, CVonexClient* pOwner)
{
    std::pair<Entry*, bool> inserted = mEntries.Insert(pAPI);
    if (!inserted.second)
        return false;
    Entry& entry = *inserted.first;
    mStack.push_front(pAPI);
    entry.iStack = mStack.begin();
    entry.pOwner = pOwner;
    entry.pushed = ++mPushes;
    std::pair<APIDescriptor_t**, bool> owned = mOwned.Insert(pOwner);
    if (!owned.second)
    {
        entry.pNextOwned = *owned.first;
        mEntries.Find(entry.pNextOwned)->pPrevOwned = pAPI;
    }
    *owned.first = pAPI;
    if (pAPI->mType == VNX_PROVIDE)
    {
        Provided& provided = *mProvidedEntries.Insert(pAPI).first;
        Vnx_NameKey(mName, pAPI->major_name, nullptr);
        provided.pMajor = Enter(mName, pAPI, provided.iInMajor);
        Vnx_NameKey(mName, pAPI->major_name, pAPI->minor_name);
        provided.pName = Enter(mName, pAPI, provided.iInName);
    }
    return true;
}

CVonexServer::StackIterator CVonexServer::CStackIndex::Find(APIDescriptor_t* pAPI)
{
    Entry* pEntry = mEntries.Find(pAPI);
    return pEntry ? pEntry->iStack : mStack.end();
}

CVonexServer::StackIterator CVonexServer::CStackIndex::Erase(StackIterator iStack)
{
    APIDescriptor_t* pAPI = *iStack;
    Entry entry = *mEntries.Find(pAPI);
    if (entry.pNextOwned)
        mEntries.Find(entry.pNextOwned)->pPrevOwned = entry.pPrevOwned;
    if (entry.pPrevOwned)
        mEntries.Find(entry.pPrevOwned)->pNextOwned = entry.pNextOwned;
    else if (entry.pNextOwned)
        *mOwned.Find(entry.pOwner) = entry.pNextOwned;
    else
        mOwned.Erase(entry.pOwner);
    if (Provided* pProvided = mProvidedEntries.Find(pAPI))
    {
        Leave(pProvided->pMajor, pProvided->iInMajor);
        Leave(pProvided->pName, pProvided->iInName);
        mProvidedEntries.Erase(pAPI);
    }
    mEntries.Erase(pAPI);
    return mStack.erase(iStack);
}

void CVonexServer::CStackIndex::EraseOwnedBy(CVonexClient* pOwner)
{
    // Each erasure moves the owner's list on to its next entry, and the last
    // one drops the list.
    while (APIDescriptor_t** ppNewest = mOwned.Find(pOwner))
        Erase(mEntries.Find(*ppNewest)->iStack);
}

APIDescriptor_t* CVonexServer::CStackIndex::Front(const std::string& name)
{
    auto iBucket = mProvided.find(name);
    return iBucket == mProvided.end() ? nullptr : iBucket->second.front();
}

APIDescriptor_t* CVonexServer::CStackIndex::FirstProvided(const APIDescriptor_t* pAPI)
{
    if (strcmp(pAPI->minor_name, "*") == 0)
    {
        Vnx_NameKey(mName, pAPI->major_name, nullptr);
        return Front(mName);
    }
    Vnx_NameKey(mName, pAPI->major_name, pAPI->minor_name);
    APIDescriptor_t* pSame = Front(mName);
    Vnx_NameKey(mName, pAPI->major_name, "*");
    APIDescriptor_t* pAny = Front(mName);
    if (!pSame || !pAny)
        return pSame ? pSame : pAny;
    return mEntries.Find(pSame)->pushed > mEntries.Find(pAny)->pushed ? pSame : pAny;
}
