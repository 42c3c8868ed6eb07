#include <string.h>

#include "stack_index.h"

#include "name_hash.h"

CVonexServer::CStackIndex::CStackIndex(std::list<APIDescriptor_t*>& stack) : mStack(stack)
{
    // Room for a typical resolution from the start, rather than growing in
    // its first steps.
    mEntries.Reserve(16);
    mOwned.Reserve(16);
}

CVonexServer::CStackIndex::Entries::iterator CVonexServer::CStackIndex::Enter(uint32_t name, APIDescriptor_t* pAPI)
{
    Entries& bucket = *mProvided.Insert(name).first;
    bucket.push_front(pAPI);
    return bucket.begin();
}

void CVonexServer::CStackIndex::Leave(uint32_t name, Entries::iterator iIn)
{
    Entries& bucket = *mProvided.Find(name);
    bucket.erase(iIn);
    if (bucket.empty())
        mProvided.Erase(name);
}

bool CVonexServer::CStackIndex::Push(APIDescriptor_t* pAPI, CVonexClient* pOwner, bool bManaged)
{
    std::pair<Entry*, bool> inserted = mEntries.Insert(pAPI);
    if (!inserted.second)
        return false;
    Entry& entry = *inserted.first;
    mStack.push_front(pAPI);
    entry.iStack = mStack.begin();
    entry.pOwner = pOwner;
    entry.pushed = ++mPushes;
    entry.bManaged = bManaged;
    entry.bProvided = pAPI->mType == VNX_PROVIDE;
    if (bManaged)
        mManaged++;
    std::pair<APIDescriptor_t**, bool> owned = mOwned.Insert(pOwner);
    if (!owned.second)
    {
        entry.pNextOwned = *owned.first;
        mEntries.Find(entry.pNextOwned)->pPrevOwned = pAPI;
    }
    *owned.first = pAPI;
    if (entry.bProvided)
    {
        Provided& provided = *mProvidedEntries.Insert(pAPI).first;
        provided.major = Vnx_NameHash(pAPI->major_name, nullptr);
        provided.iInMajor = Enter(provided.major, pAPI);
        provided.name = Vnx_NameHash(pAPI->major_name, pAPI->minor_name);
        provided.iInName = Enter(provided.name, pAPI);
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
    Entry entry = mEntries.Take(pAPI);
    if (entry.pNextOwned)
        mEntries.Find(entry.pNextOwned)->pPrevOwned = entry.pPrevOwned;
    if (entry.pPrevOwned)
        mEntries.Find(entry.pPrevOwned)->pNextOwned = entry.pNextOwned;
    else if (entry.pNextOwned)
        *mOwned.Find(entry.pOwner) = entry.pNextOwned;
    else
        mOwned.Erase(entry.pOwner);
    return Drop(pAPI, entry);
}

CVonexServer::StackIterator CVonexServer::CStackIndex::Drop(APIDescriptor_t* pAPI, const Entry& entry)
{
    if (entry.bProvided)
    {
        Provided provided = mProvidedEntries.Take(pAPI);
        Leave(provided.major, provided.iInMajor);
        Leave(provided.name, provided.iInName);
    }
    if (entry.bManaged)
        mManaged--;
    return mStack.erase(entry.iStack);
}

void CVonexServer::CStackIndex::EraseOwnedBy(CVonexClient* pOwner)
{
    // The owner's list goes as a whole, so its links need no mending on the
    // way.
    APIDescriptor_t** ppNewest = mOwned.Find(pOwner);
    if (!ppNewest)
        return;
    if (mOwned.Size() == 1)
    {
        // The owner holds every entry, as the last one does in a shutdown.
        mStack.clear();
        mEntries = CVnxPointerMap<APIDescriptor_t, Entry>();
        mProvidedEntries = CVnxPointerMap<APIDescriptor_t, Provided>();
        mOwned = CVnxPointerMap<CVonexClient, APIDescriptor_t*>();
        mProvided = CVnxKeyMap<Entries, uint32_t>();
        mManaged = 0;
        return;
    }
    APIDescriptor_t* pAPI = *ppNewest;
    mOwned.Erase(pOwner);
    while (pAPI)
    {
        Entry entry = mEntries.Take(pAPI);
        Drop(pAPI, entry);
        pAPI = entry.pNextOwned;
    }
}

APIDescriptor_t* CVonexServer::CStackIndex::Front(const char* major, const char* minor)
{
    Entries* pBucket = mProvided.Find(Vnx_NameHash(major, minor));
    if (!pBucket)
        return nullptr;
    for (APIDescriptor_t* pAPI : *pBucket)
    {
        if (strcmp(pAPI->major_name, major) == 0 && (!minor || strcmp(pAPI->minor_name, minor) == 0))
            return pAPI;
    }
    return nullptr;
}

APIDescriptor_t* CVonexServer::CStackIndex::FirstProvided(const APIDescriptor_t* pAPI)
{
    if (strcmp(pAPI->minor_name, "*") == 0)
        return Front(pAPI->major_name, nullptr);
    APIDescriptor_t* pSame = Front(pAPI->major_name, pAPI->minor_name);
    APIDescriptor_t* pAny = Front(pAPI->major_name, "*");
    if (!pSame || !pAny)
        return pSame ? pSame : pAny;
    return mEntries.Find(pSame)->pushed > mEntries.Find(pAny)->pushed ? pSame : pAny;
}
