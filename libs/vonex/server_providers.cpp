/*
 * Finds the providers that match a required descriptor, in the order of the slot list and, within
 * a client, of its descriptors. Scan walks the slots directly; NextIndexed gets the same order
 * from buckets filed by name, whose keys combine slot order and descriptor index. Build fills the
 * buckets, Add and Remove follow the slot list, and the refresh and verify methods catch up with
 * clients whose descriptors changed. Lookups hold bucket pointers, and mGeneration tells them when
 * to fetch these again.
 */
#include <string.h>

#include <algorithm>

#include "internal.h"

// The zero byte cannot occur inside either name, so "ab" with "c" and "a" with "bc" get different
// keys. A major name alone has no zero byte and so differs from the same name with an empty minor.
void Vnx_NameKey(std::string& key, const char* major, const char* minor)
{
    key.assign(major);
    if (!minor)
        return;
    key.push_back('\0');
    key.append(minor);
}

static uint64_t Key(uint32_t order, size_t index)
{
    // The slot order fills the upper half, so keys compare by slot first and by descriptor second:
    // order 2 with index 5 gives 0x200000005, which is below order 3 with index 0.
    return (uint64_t)order << 32 | index;
}

// The first candidate is kept in the bucket itself and the map is used from the second on. The key
// passed must equal candidate.at.key, because the single entry is later found and moved by that
// field. A bucket that went over to the map stays there when Erase leaves one entry.
void CVonexServer::CProviderIndex::Bucket::Insert(uint64_t key, const Candidate& candidate)
{
    if (Empty())
    {
        mSingle = candidate;
        mbSingle = true;
        return;
    }
    if (mbSingle)
    {
        mMore.emplace(mSingle.at.key, mSingle);
        mbSingle = false;
    }
    mMore.emplace(key, candidate);
}

void CVonexServer::CProviderIndex::Bucket::Erase(uint64_t key)
{
    if (mbSingle)
        mbSingle = mSingle.at.key != key;
    else
        mMore.erase(key);
}

// Finds the lowest key that is not below from: with keys 5 and 9, from 6 gives 9 and from 10 gives
// false. On false the candidate is left untouched.
bool CVonexServer::CProviderIndex::Bucket::First(uint64_t from, Candidate& candidate) const
{
    if (mbSingle)
    {
        if (mSingle.at.key < from)
            return false;
        candidate = mSingle;
        return true;
    }
    auto iEntry = mMore.lower_bound(from);
    if (iEntry == mMore.end())
        return false;
    candidate = iEntry->second;
    return true;
}

CVonexServer::CProviderIndex::Buckets::value_type* CVonexServer::CProviderIndex::Enter(const std::string& name)
{
    auto inserted = mBuckets.try_emplace(name);
    // A lookup made earlier may hold null for this name, so a new bucket has to make it search
    // again.
    if (inserted.second)
        mGeneration++;
    return &*inserted.first;
}

void CVonexServer::CProviderIndex::Leave(Buckets::value_type* pBucket, uint64_t key)
{
    pBucket->second.Erase(key);
    if (!pBucket->second.Empty())
        return;
    // Lookups may still point to this bucket, hence the new generation. The callers' own pointers
    // to it are dead as well after this.
    mBuckets.erase(mBuckets.find(pBucket->first));
    mGeneration++;
}

// Files a provided descriptor twice: under its major name, for requirements that take any minor,
// and under its full name. Other descriptors have null bucket pointers and must be skipped.
void CVonexServer::CProviderIndex::Place(Client& client, const Slot& slot, size_t index)
{
    const Indexed& api = client.apis[index];
    if (api.type != VNX_PROVIDE)
        return;
    uint64_t key = Key(slot.order, index);
    Candidate candidate = {{key, SlotIterator(), (int)index}, slot.pSlot, &client};
    api.pMajor->second.Insert(key, candidate);
    api.pName->second.Insert(key, candidate);
}

// Undoes Place from the recorded type and buckets alone, without asking the client, so it removes
// what was filed even if the descriptor has changed since.
void CVonexServer::CProviderIndex::Take(Client& client, const Slot& slot)
{
    for (size_t i = 0; i < client.apis.size(); i++)
    {
        const Indexed& api = client.apis[i];
        if (api.type != VNX_PROVIDE)
            continue;
        Leave(api.pMajor, Key(slot.order, i));
        Leave(api.pName, Key(slot.order, i));
    }
}

void CVonexServer::CProviderIndex::Append(Client& client)
{
    int count = client.pClient->GetAPICount();
    client.apis.reserve(count);
    // Starts after what is already recorded: with 3 indexed and 5 declared, descriptors 3 and 4
    // are added, for every slot of the client.
    for (size_t i = client.apis.size(); i < (size_t)count; i++)
    {
        APIDescriptor_t* pAPI = client.pClient->GetAPIDescriptor((int)i);
        Indexed api = {pAPI, pAPI->mType, nullptr, nullptr};
        if (api.type == VNX_PROVIDE)
        {
            Vnx_NameKey(mName, pAPI->major_name, pAPI->minor_name);
            api.pName = Enter(mName);
            Vnx_NameKey(mName, pAPI->major_name, nullptr);
            api.pMajor = Enter(mName);
        }
        client.apis.push_back(api);
        for (const Slot& slot : client.slots)
            Place(client, slot, i);
    }
}

void CVonexServer::CProviderIndex::Reindex(Client& client)
{
    // The entries must be taken out before the records are cleared, since those hold the bucket
    // pointers and types needed to find them.
    for (const Slot& slot : client.slots)
        Take(client, slot);
    client.apis.clear();
    Append(client);
}

void CVonexServer::CProviderIndex::Add(const CVonexClientSlot* pSlot)
{
    auto inserted = mClients.try_emplace(pSlot->mpClient);
    Client& client = inserted.first->second;
    if (inserted.second)
        client.pClient = pSlot->mpClient;
    else
        RefreshRecord(client);
    // Slots join the list at the front, so falling numbers make ascending keys run from front to
    // back: if the back slot takes 9, the next ones take 8 and 7, and the front one is found
    // first.
    Slot slot = {pSlot, mNextOrder--};
    client.slots.push_back(slot);
    for (size_t i = 0; i < client.apis.size(); i++)
        Place(client, slot, i);
    // The slot is in client.slots by now, so descriptors recorded here are filed for it too; for a
    // new client this call does all the filing.
    Append(client);
}

void CVonexServer::CProviderIndex::Clear()
{
    mbIndexed = false;
    mClients.clear();
    mBuckets.clear();
    mGeneration++;
}

// The slot must have been added and still name the same client, as neither search is checked for a
// miss. The client's record goes with its last slot.
void CVonexServer::CProviderIndex::Remove(const CVonexClientSlot* pSlot)
{
    auto iClient = mClients.find(pSlot->mpClient);
    Client& client = iClient->second;
    auto iSlot = std::find_if(client.slots.begin(), client.slots.end(),
                              [pSlot](const Slot& slot) { return slot.pSlot == pSlot; });
    Take(client, *iSlot);
    client.slots.erase(iSlot);
    if (client.slots.empty())
        mClients.erase(iClient);
}

// Asks the client map once the index is built and walks the slot list before that, when the map is
// empty.
bool CVonexServer::CProviderIndex::HasSlotFor(CVonexClient* pClient) const
{
    if (mbIndexed)
        return mClients.count(pClient) != 0;
    for (const CVonexClientSlot& slot : mSlots)
    {
        if (slot.mpClient == pClient)
            return true;
    }
    return false;
}

void CVonexServer::CProviderIndex::RefreshClient(CVonexClient* pClient)
{
    auto iClient = mClients.find(pClient);
    if (iClient != mClients.end())
        RefreshRecord(iClient->second);
}

void CVonexServer::CProviderIndex::RefreshRecord(Client& client)
{
    // Declaring only appends: while the last descriptor indexed is still in
    // its place, what follows it is new.
    size_t indexed = client.apis.size();
    size_t count = (size_t)client.pClient->GetAPICount();
    // The test for zero comes first because back() needs an element. With 3 indexed, a count of 5
    // and the same third descriptor lead to Append; a count of 2 leads to Reindex.
    bool kept = indexed == 0 ||
                (count >= indexed && client.pClient->GetAPIDescriptor((int)indexed - 1) == client.apis.back().pAPI);
    if (!kept)
        Reindex(client);
    else if (count > indexed)
        Append(client);
}

// Compares every descriptor's address and type, so it also notices a change before the last one,
// which RefreshRecord does not look for.
bool CVonexServer::CProviderIndex::StillIndexed(const Client& client)
{
    if ((size_t)client.pClient->GetAPICount() != client.apis.size())
        return false;
    for (size_t i = 0; i < client.apis.size(); i++)
    {
        const Indexed& api = client.apis[i];
        APIDescriptor_t* pAPI = client.pClient->GetAPIDescriptor((int)i);
        if (pAPI != api.pAPI || pAPI->mType != api.type)
            return false;
    }
    return true;
}

void CVonexServer::CProviderIndex::Build()
{
    // Each slot added takes a smaller number: the back goes first.
    mbIndexed = true;
    mClients.reserve(mSlots.size());
    mBuckets.reserve(2 * mSlots.size());
    for (auto iSlot = mSlots.rbegin(); iSlot != mSlots.rend(); ++iSlot)
        Add(&*iSlot);
}

void CVonexServer::CProviderIndex::VerifyClients()
{
    for (auto& entry : mClients)
    {
        if (!StillIndexed(entry.second))
            Reindex(entry.second);
    }
}

const CVonexServer::CProviderIndex::Bucket* CVonexServer::CProviderIndex::FindBucket(const char* major,
                                                                                     const char* minor)
{
    Vnx_NameKey(mName, major, minor);
    auto iBucket = mBuckets.find(mName);
    return iBucket == mBuckets.end() ? nullptr : &iBucket->second;
}

// A required minor of "*" is served by the major name's bucket alone. Otherwise two buckets can
// match: for "net" and "2", the providers of exactly that and those that offer "net" with "*".
CVonexServer::CProviderIndex::Lookup CVonexServer::CProviderIndex::FindBuckets(const APIDescriptor_t* pAPI)
{
    Lookup lookup = {pAPI, mGeneration, nullptr, nullptr};
    if (strcmp(pAPI->minor_name, "*") == 0)
    {
        lookup.pFirst = FindBucket(pAPI->major_name, nullptr);
        return lookup;
    }
    lookup.pFirst = FindBucket(pAPI->major_name, pAPI->minor_name);
    lookup.pSecond = FindBucket(pAPI->major_name, "*");
    return lookup;
}

static bool Matches(const APIDescriptor_t* pAPI, const APIDescriptor_t* pProvided)
{
    return CVonexServer::MatchAPI(pAPI->major_name, pAPI->minor_name, pProvided->major_name, pProvided->minor_name);
}

bool CVonexServer::CProviderIndex::Scan(const APIDescriptor_t* pAPI, Position from, Candidate& candidate) const
{
    // The starting index applies to the first slot only; the loop step resets it so that later
    // slots are read from their first descriptor. The position given is itself tested, so a caller
    // that continues must pass the one after its last result.
    for (SlotIterator iSlot = from.iSlot; iSlot != mSlots.end(); ++iSlot, from.index = 0)
    {
        CVonexClient* pClient = iSlot->mpClient;
        int count = pClient->GetAPICount();
        for (int i = from.index; i < count; i++)
        {
            APIDescriptor_t* pProvided = pClient->GetAPIDescriptor(i);
            if (pProvided->mType == VNX_PROVIDE && Matches(pAPI, pProvided))
            {
                candidate = {{0, iSlot, i}, &*iSlot, nullptr};
                return true;
            }
        }
    }
    return false;
}

bool CVonexServer::CProviderIndex::NextIndexed(Lookup& lookup, uint64_t from, Candidate& candidate)
{
    // The pointers may be null for a bucket made since, or dangling for one removed. Entries that
    // come and go inside a bucket leave the generation alone, because the pointers stay good.
    if (lookup.generation != mGeneration)
        lookup = FindBuckets(lookup.pAPI);
    // Merges the two buckets by taking the lower key each time: with 4 and 9 in one and 6 in the
    // other, the order is 4, 6, 9. A rejected entry is passed by searching again from its key plus
    // one.
    for (uint64_t key = from;; key = candidate.at.key + 1)
    {
        bool found = lookup.pFirst && lookup.pFirst->First(key, candidate);
        Candidate other;
        if (lookup.pSecond && lookup.pSecond->First(key, other) && (!found || other.at.key < candidate.at.key))
        {
            candidate = other;
            found = true;
        }
        if (!found)
            return false;
        // An entry whose descriptor is no longer what it was indexed as is
        // passed over; one beyond the client's descriptors is left to the
        // caller, which passes over its slot.
        CVonexClient* pClient = candidate.pSlot->mpClient;
        if (candidate.at.index >= pClient->GetAPICount())
            return true;
        APIDescriptor_t* pProvided = pClient->GetAPIDescriptor(candidate.at.index);
        if (pProvided->mType == VNX_PROVIDE && Matches(lookup.pAPI, pProvided))
            return true;
    }
}
