/*
 * Tells which provider of a name comes next in scan order, by walking the slots or, once built,
 * from an index of name hashes. Descriptors are copied with their hashes into a shared pool, one
 * run per client, and entered from there into buckets sorted by key. A search finds its one or two
 * buckets, takes the smallest key at or after its position and checks it against the client's
 * present descriptors. Lookups keep pointers to buckets, so whatever makes, drops or moves buckets
 * must raise mGeneration.
 */
#include <algorithm>

#include "provider_index.h"

#include "name_hash.h"

// Order 0xFFFFFFFE with index 3 gives 0xFFFFFFFE00000003, so comparing keys compares slots first
// and descriptors second. The index must fit in 32 bits, or it would spill into the order.
static uint64_t Key(uint32_t order, size_t index)
{
    return (uint64_t)order << 32 | index;
}

// Gives the first entry whose key is not greater than key: among 9, 7, 4, key 7 lands on the 7 and
// key 5 on the 4. The entries must be in the vector, not in mSingle.
std::vector<CVonexServer::CProviderIndex::Entry>::iterator CVonexServer::CProviderIndex::Bucket::InsertionPoint(
    uint64_t key)
{
    std::vector<Entry>& entries = mpMore->entries;
    return std::partition_point(entries.begin(), entries.end(), [key](const Entry& entry) { return entry.key > key; });
}

void CVonexServer::CProviderIndex::Bucket::Insert(const Entry& entry)
{
    if (Empty())
    {
        mSingle = entry;
        return;
    }
    // A second entry moves the first into the vector, and clearing mSingle keeps its null client
    // meaning that nothing is held in place.
    if (mSingle.pClient)
    {
        mpMore.reset(new More{{mSingle}, 0});
        mSingle = Entry();
    }
    std::vector<Entry>& entries = mpMore->entries;
    // The vector is not empty here, since Erase drops mpMore with its last entry. Slots that join
    // later have smaller keys, so the append is the usual way.
    if (entries.back().key > entry.key)
        entries.push_back(entry);
    else
        entries.insert(InsertionPoint(entry.key), entry);
}

void CVonexServer::CProviderIndex::Bucket::Erase(uint64_t key)
{
    if (mSingle.pClient)
    {
        if (mSingle.key == key)
            mSingle = Entry();
        return;
    }
    // An entry in the middle is only marked, and the marked ones go once
    // they are half of the vector: unloading every other provider of a
    // name costs no shifting of the rest each time. Slots leave from the
    // front first, so the entry is most often the last one: that needs no
    // search.
    std::vector<Entry>& entries = mpMore->entries;
    if (entries.back().key == key && entries.back().pClient)
        entries.pop_back();
    else if (!MarkErased(key))
        return;
    // Marked entries are trimmed until the back is a live one; the test of the back entry above
    // relies on finding it so.
    while (!entries.empty() && !entries.back().pClient)
    {
        entries.pop_back();
        mpMore->dead--;
    }
    // Of 5 entries, 2 marked ones may stay (4 is not above 5), but a third triggers the sweep.
    // remove_if keeps the order of the rest, which the binary searches need.
    if (mpMore->dead * 2 > entries.size())
    {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& entry) { return !entry.pClient; }),
                      entries.end());
        mpMore->dead = 0;
    }
    // Dropping the vector makes Empty() true, which is how Leave learns that the bucket can go.
    if (entries.empty())
        mpMore.reset();
}

bool CVonexServer::CProviderIndex::Bucket::MarkErased(uint64_t key)
{
    std::vector<Entry>& entries = mpMore->entries;
    auto iEntry = InsertionPoint(key);
    // A key may stand here more than once: a descriptor indexed again at its old position goes in
    // ahead of its marked entry. Marked ones are skipped so that none is counted dead twice.
    while (iEntry != entries.end() && iEntry->key == key && !iEntry->pClient)
        ++iEntry;
    if (iEntry == entries.end() || iEntry->key != key)
        return false;
    iEntry->pClient = nullptr;
    mpMore->dead++;
    return true;
}

bool CVonexServer::CProviderIndex::Bucket::First(uint64_t from, Entry& entry) const
{
    if (mSingle.pClient)
    {
        if (mSingle.key < from)
            return false;
        entry = mSingle;
        return true;
    }
    if (!mpMore)
        return false;
    // The last entry at or after from is the smallest such key; marked ones
    // are passed over towards greater keys.
    const std::vector<Entry>& entries = mpMore->entries;
    // The partition point is the first key below from, so one step back is the answer: among 9, 7,
    // 4 with from 5, it is the 4, and the step back gives 7. With from 10 it is the beginning, and
    // there is none.
    auto iAfter =
        std::partition_point(entries.begin(), entries.end(), [from](const Entry& other) { return other.key >= from; });
    while (iAfter != entries.begin())
    {
        --iAfter;
        if (iAfter->pClient)
        {
            entry = *iAfter;
            return true;
        }
    }
    return false;
}

void CVonexServer::CProviderIndex::Enter(uint32_t name, const Entry& entry)
{
    std::pair<uint32_t*, bool> inserted = mBuckets.Insert(name);
    if (inserted.second)
    {
        if (mFreeBuckets.empty())
        {
            *inserted.first = (uint32_t)mBucketPool.size();
            mBucketPool.emplace_back();
        }
        else
        {
            *inserted.first = mFreeBuckets.back();
            mFreeBuckets.pop_back();
        }
        // Only a new bucket counts: a lookup may hold null for this very name, or pointers into a
        // pool that has just moved. An entry joining an existing bucket leaves the lookups'
        // pointers good.
        mGeneration++;
    }
    mBucketPool[*inserted.first].Insert(entry);
}

// The name must have been entered before, as the result of Find is used unchecked.
void CVonexServer::CProviderIndex::Leave(uint32_t name, uint64_t key)
{
    uint32_t place = *mBuckets.Find(name);
    Bucket& bucket = mBucketPool[place];
    bucket.Erase(key);
    if (!bucket.Empty())
        return;
    mBuckets.Erase(name);
    // The emptied bucket stays in the pool as good as new, so Enter can hand out its place without
    // resetting it.
    mFreeBuckets.push_back(place);
    mGeneration++;
}

CVonexServer::CProviderIndex::Candidate CVonexServer::CProviderIndex::ToCandidate(const Entry& entry) const
{
    uint32_t order = (uint32_t)(entry.key >> 32);
    const CVonexClientSlot* pSlot = nullptr;
    // A client may have several slots, each with entries of its own; the order in the key tells
    // which slot this entry stands for.
    EachSlot(*entry.pClient, [order, &pSlot](const Slot& slot) {
        if (slot.order == order)
            pSlot = slot.pSlot;
    });
    // The iterator stays unset: in the index, After and AfterSlot go by the key alone.
    return {{entry.key, SlotIterator(), (int)(uint32_t)entry.key}, pSlot, entry.pClient->pClient, entry.pClient};
}

void CVonexServer::CProviderIndex::Place(Client& client, const Slot& slot, size_t index)
{
    const Indexed& api = Api(client, index);
    if (api.type != VNX_PROVIDE)
        return;
    Entry entry = {Key(slot.order, index), &client};
    for (EFamily family : {VNX_BY_MAJOR, VNX_BY_NAME})
    {
        // A family not made yet is passed over, since EnterFamily will later collect this
        // descriptor from the pool.
        if (mFamilies & family)
            Enter(NameIn(api, family), entry);
    }
}

// Undoes Place for one slot, using the types and hashes stored in the pool, so it works when the
// client's descriptors have changed or are gone. The client's count and run must still be those
// that were entered.
void CVonexServer::CProviderIndex::Take(Client& client, const Slot& slot)
{
    for (size_t i = 0; i < client.count; i++)
    {
        const Indexed& api = Api(client, i);
        if (api.type != VNX_PROVIDE)
            continue;
        for (EFamily family : {VNX_BY_MAJOR, VNX_BY_NAME})
        {
            if (mFamilies & family)
                Leave(NameIn(api, family), Key(slot.order, i));
        }
    }
}

void CVonexServer::CProviderIndex::Append(Client& client)
{
    size_t count = (size_t)client.pClient->GetAPICount();
    // Room comes first, as this may move the run or pack the whole pool; no reference into mApis
    // may be held across it.
    MakeRoom(client, count);
    for (size_t i = client.count; i < count; i++)
    {
        APIDescriptor_t* pAPI = client.pClient->GetAPIDescriptor((int)i);
        Indexed api = {pAPI, pAPI->mType, 0, 0};
        if (api.type == VNX_PROVIDE)
        {
            CVnxNameHasher hasher(pAPI->major_name);
            api.major = hasher.Major();
            api.name = hasher.With(pAPI->minor_name);
        }
        // The copy must be in the pool before Place, which reads it from there. A client with two
        // slots then gets two entries per family for it, differing in their order.
        Api(client, client.count++) = api;
        client.pLast = pAPI;
        EachSlot(client, [this, &client, i](const Slot& slot) { Place(client, slot, i); });
    }
}

void CVonexServer::CProviderIndex::Reindex(Client& client)
{
    // Every slot's entries must leave before count is reset, because Take walks the old run to
    // find them. Append then writes over the same run from its start.
    EachSlot(client, [this, &client](const Slot& slot) { Take(client, slot); });
    client.count = 0;
    Append(client);
}

void CVonexServer::CProviderIndex::MakeRoom(Client& client, size_t count)
{
    if (count <= client.room)
        return;
    size_t first = mApis.size();
    // Doubling keeps repeated growth cheap: a run with room for 4 that needs 5 gets 8, while a new
    // client needing 3 gets just 3.
    size_t room = std::max(count, 2 * (size_t)client.room);
    mApis.resize(first + room);
    std::copy_n(mApis.begin() + client.first, client.count, mApis.begin() + first);
    mLeftBehind += client.room;
    // The record must point to its new run before Pack, which copies from wherever first says.
    client.first = (uint32_t)first;
    client.room = (uint32_t)room;
    if (mLeftBehind > mApis.size() / 2)
        Pack();
}

void CVonexServer::CProviderIndex::Pack()
{
    std::vector<Indexed> packed;
    packed.reserve(mApis.size() - mLeftBehind);
    // Freed records have no count and no room, so they add nothing. The others keep their spare
    // room, and the sizes add up to what was reserved above.
    for (Client& client : mRecords)
    {
        size_t first = packed.size();
        packed.insert(packed.end(), mApis.begin() + client.first, mApis.begin() + client.first + client.count);
        packed.resize(first + client.room);
        client.first = (uint32_t)first;
    }
    mApis.swap(packed);
    mLeftBehind = 0;
}

void CVonexServer::CProviderIndex::Add(const CVonexClientSlot* pSlot)
{
    // Orders count down, so a slot added later sorts before those already here, as it does at the
    // front of the list.
    Slot slot = {pSlot, mNextOrder--};
    std::pair<Client**, bool> inserted = mClients.Insert(pSlot->mpClient);
    if (inserted.second)
    {
        if (mFree.empty())
        {
            // A deque does not move its elements when it grows at the end, so the record pointers
            // in mClients and in the bucket entries stay valid.
            mRecords.emplace_back();
            *inserted.first = &mRecords.back();
        }
        else
        {
            *inserted.first = mFree.back();
            mFree.pop_back();
        }
    }
    Client& client = **inserted.first;
    if (inserted.second)
    {
        client.pClient = pSlot->mpClient;
        client.slot = slot;
    }
    else
    {
        // The record is brought up to date before the new slot joins it. Otherwise Append would
        // place new descriptors for this slot and the loop below would place them again, and a
        // Reindex would take out entries that were never entered.
        RefreshRecord(client);
        if (!client.pMoreSlots)
            client.pMoreSlots.reset(new std::vector<Slot>);
        client.pMoreSlots->push_back(slot);
    }
    // Does nothing for a new client, whose count is still zero; Append then reads in all its
    // descriptors.
    for (size_t i = 0; i < client.count; i++)
        Place(client, slot, i);
    Append(client);
}

void CVonexServer::CProviderIndex::Clear()
{
    mbIndexed = false;
    mFamilies = 0;
    mClients = CVnxPointerMap<CVonexClient, Client*>();
    mRecords.clear();
    mFree.clear();
    mApis = std::vector<Indexed>();
    mLeftBehind = 0;
    mBuckets = CVnxKeyMap<uint32_t, uint32_t>();
    mBucketPool = std::vector<Bucket>();
    mFreeBuckets = std::vector<uint32_t>();
    // The count goes on rather than restarting, so no lookup from before can match it by chance.
    // mNextOrder is not reset either: orders need only keep falling.
    mGeneration++;
}

// The slot must have been added and still name its client, by which the record is found.
void CVonexServer::CProviderIndex::Remove(const CVonexClientSlot* pSlot)
{
    Client& client = **mClients.Find(pSlot->mpClient);
    if (client.slot.pSlot != pSlot)
    {
        std::vector<Slot>& more = *client.pMoreSlots;
        auto iSlot = std::find_if(more.begin(), more.end(), [pSlot](const Slot& slot) { return slot.pSlot == pSlot; });
        // Take reads the slot through the iterator, so it runs before the erase.
        Take(client, *iSlot);
        more.erase(iSlot);
        if (more.empty())
            client.pMoreSlots.reset();
        return;
    }
    Take(client, client.slot);
    if (client.pMoreSlots)
    {
        // Any further slot may take the place in the record, since the scan order lies in the keys
        // and not in where a slot is kept.
        client.slot = client.pMoreSlots->back();
        client.pMoreSlots->pop_back();
        if (client.pMoreSlots->empty())
            client.pMoreSlots.reset();
        return;
    }
    mClients.Erase(client.pClient);
    mLeftBehind += client.room;
    // The null client makes VerifyClients skip the record, and the zero room makes Pack skip its
    // run. The client had to be erased from the map before this wipes the pointer.
    client = Client();
    mFree.push_back(&client);
}

bool CVonexServer::CProviderIndex::HasSlotFor(CVonexClient* pClient) const
{
    if (mbIndexed)
        return mClients.Find(pClient) != nullptr;
    for (const CVonexClientSlot& slot : mSlots)
    {
        if (slot.mpClient == pClient)
            return true;
    }
    return false;
}

void CVonexServer::CProviderIndex::RefreshClient(CVonexClient* pClient)
{
    if (Client** ppClient = mClients.Find(pClient))
        RefreshRecord(**ppClient);
}

void CVonexServer::CProviderIndex::RefreshRecord(Client& client)
{
    // Declaring only appends: while the last descriptor indexed is still in
    // its place, what follows it is new.
    size_t indexed = client.count;
    size_t count = (size_t)client.pClient->GetAPICount();
    // The count is tested first so that the index asked for exists. With 3 indexed and 5 declared,
    // an unchanged third means that two are appended; with 2 declared, all are indexed anew. A
    // retyped descriptor goes unnoticed here and is left to VerifyClients.
    bool kept =
        indexed == 0 || (count >= indexed && client.pClient->GetAPIDescriptor((int)indexed - 1) == client.pLast);
    if (!kept)
        Reindex(client);
    else if (count > indexed)
        Append(client);
}

bool CVonexServer::CProviderIndex::StillIndexed(const Client& client) const
{
    // Equal counts also keep every index below within the client's list.
    if ((size_t)client.pClient->GetAPICount() != client.count)
        return false;
    for (size_t i = 0; i < client.count; i++)
    {
        const Indexed& api = mApis[client.first + i];
        APIDescriptor_t* pAPI = client.pClient->GetAPIDescriptor((int)i);
        if (pAPI != api.pAPI || pAPI->mType != api.type)
            return false;
    }
    return true;
}

void CVonexServer::CProviderIndex::Build()
{
    // Each slot added takes a smaller number: the back goes first. No
    // family is made yet: the first search of each makes it.
    mbIndexed = true;
    mClients.Reserve(mSlots.size());
    // Most clients declare a descriptor or two; the rest of the room is for
    // the resolved client's slot, which often joins right after.
    mApis.reserve(2 * mSlots.size() + 64);
    // The list is copied to a vector because fetching ahead needs slots by position. On a first
    // build with 17 slots, the back gets order 0xFFFFFFFE and the front 0xFFFFFFEE, so keys rise
    // from front to back.
    std::vector<const CVonexClientSlot*> slots;
    slots.reserve(mSlots.size());
    for (auto iSlot = mSlots.rbegin(); iSlot != mSlots.rend(); ++iSlot)
        slots.push_back(&*iSlot);
    for (size_t i = 0; i < slots.size(); i++)
    {
        // The record's cell and the client of a slot further on are
        // fetched while this one is added, and the descriptors of a nearer
        // one, whose client has come by now: its list of them is read
        // after the add, so that the next add runs while it comes.
        if (i + 2 * VNX_FETCH_AHEAD < slots.size())
        {
            CVonexClient* pAhead = slots[i + 2 * VNX_FETCH_AHEAD]->mpClient;
            mClients.Prefetch(pAhead);
            __builtin_prefetch(pAhead);
        }
        Add(slots[i]);
        if (i + VNX_FETCH_AHEAD < slots.size())
            FetchFirstDescriptors(slots[i + VNX_FETCH_AHEAD]->mpClient);
    }
    mGeneration++;
}

// To be called once per family, as a second call would enter everything twice; NextIndexed tests
// mFamilies first.
void CVonexServer::CProviderIndex::EnterFamily(EFamily family)
{
    // The records stand mostly in the order of their keys, greatest first
    // (Build adds the back slot first, and later slots join the front with
    // smaller keys), which the buckets take at their vectors' back; a
    // record used again goes to its place by a search.
    std::vector<Pending> pending;
    pending.reserve(mApis.size() - mLeftBehind);
    for (Client& client : mRecords)
    {
        EachSlot(client, [this, &client, family, &pending](const Slot& slot) {
            for (size_t i = 0; i < client.count; i++)
            {
                const Indexed& api = Api(client, i);
                if (api.type == VNX_PROVIDE)
                    pending.push_back({NameIn(api, family), {Key(slot.order, i), &client}});
            }
        });
    }
    mFamilies |= family;
    // Room for the worst case, in which each entry has a name of its own, so the pool does not
    // move while the entries go in.
    mBuckets.Reserve(mBuckets.Size() + pending.size());
    mBucketPool.reserve(mBucketPool.size() + pending.size());
    EnterAll(pending);
    // The buckets' room, made before counting, is given back: a name with
    // several providers leaves much of it unused. The buckets move, so no
    // lookup may keep them.
    mBucketPool.shrink_to_fit();
    mGeneration++;
}

void CVonexServer::CProviderIndex::EnterAll(const std::vector<Pending>& pending)
{
    for (size_t i = 0; i < pending.size(); i++)
    {
        if (i + VNX_FETCH_AHEAD < pending.size())
            mBuckets.Prefetch(pending[i + VNX_FETCH_AHEAD].name);
        Enter(pending[i].name, pending[i].entry);
    }
}

void CVonexServer::CProviderIndex::VerifyClients()
{
    for (Client& client : mRecords)
    {
        // Reindex may change the pool and the buckets but adds or drops no record, so this loop
        // can go on.
        if (client.pClient && !StillIndexed(client))
            Reindex(client);
    }
}

const CVonexServer::CProviderIndex::Bucket* CVonexServer::CProviderIndex::FindBucket(uint32_t name) const
{
    const uint32_t* pPlace = mBuckets.Find(name);
    return pPlace ? &mBucketPool[*pPlace] : nullptr;
}

void CVonexServer::CProviderIndex::FindBuckets(Lookup& lookup) const
{
    lookup.generation = mGeneration;
    lookup.pFirst = FindBucket(lookup.hashes.first);
    // A zero hash stands for no second bucket and is not looked up.
    lookup.pSecond = lookup.hashes.second ? FindBucket(lookup.hashes.second) : nullptr;
}

void CVonexServer::CProviderIndex::FetchStage(Lookup& lookup, size_t stage) const
{
    bool found = lookup.generation == mGeneration;
    // The first stage only asks for the table's cells; searching them now would wait for the very
    // memory being fetched.
    if (!found && stage == 0)
    {
        mBuckets.Prefetch(lookup.hashes.first);
        if (lookup.hashes.second)
            mBuckets.Prefetch(lookup.hashes.second);
        return;
    }
    if (!found)
        FindBuckets(lookup);
    if (stage == 1)
        FetchDescriptor(lookup.pAPI);
    // Only one bucket is followed, the second just when there is no first. This is a hint for
    // speed, and NextIndexed still searches both.
    const Bucket* pBucket = lookup.pFirst ? lookup.pFirst : lookup.pSecond;
    if (!pBucket)
        return;
    if (stage < 2)
    {
        __builtin_prefetch(pBucket);
        return;
    }
    // Entries kept in a vector are not followed any further. For a single one, each later stage
    // reads what the stage before it asked for.
    const Client* pRecord = pBucket->Single();
    if (!pRecord)
        return;
    if (stage == 2)
        __builtin_prefetch(pRecord);
    else if (stage == 3)
        __builtin_prefetch(pRecord->pClient);
    else
        FetchFirstDescriptors(pRecord->pClient);
}

static bool Matches(const APIDescriptor_t* pAPI, const APIDescriptor_t* pProvided)
{
    return CVonexServer::MatchAPI(pAPI->major_name, pAPI->minor_name, pProvided->major_name, pProvided->minor_name);
}

bool CVonexServer::CProviderIndex::Scan(const APIDescriptor_t* pAPI, Position from, Candidate& candidate) const
{
    // The starting index holds for the first slot only: from index 3 of one slot, the search goes
    // on at index 0 of the next.
    for (SlotIterator iSlot = from.iSlot; iSlot != mSlots.end(); ++iSlot, from.index = 0)
    {
        CVonexClient* pClient = iSlot->mpClient;
        int count = pClient->GetAPICount();
        for (int i = from.index; i < count; i++)
        {
            APIDescriptor_t* pProvided = pClient->GetAPIDescriptor(i);
            if (pProvided->mType == VNX_PROVIDE && Matches(pAPI, pProvided))
            {
                candidate = {{0, iSlot, i}, &*iSlot, pClient, nullptr};
                return true;
            }
        }
    }
    return false;
}

bool CVonexServer::CProviderIndex::NextIndexed(Lookup& lookup, uint64_t from, Candidate& candidate)
{
    // Making the family raises mGeneration, so this must come before the check below, which then
    // finds the new buckets.
    if (!(mFamilies & FamilyOf(lookup)))
        EnterFamily(FamilyOf(lookup));
    if (lookup.generation != mGeneration)
        FindBuckets(lookup);
    Entry entry;
    // Going on from key + 1 passes the rejected entry and keeps the scan order.
    for (uint64_t key = from; FirstEntry(lookup, key, entry); key = entry.key + 1)
    {
        candidate = ToCandidate(entry);
        // An entry whose descriptor is no longer what it was indexed as, or
        // of another name with the same hash, is passed over; one beyond the
        // client's descriptors is left to the caller, which passes over its
        // slot.
        CVonexClient* pClient = candidate.pClient;
        // Returned without a name check: the client now has fewer descriptors than were indexed,
        // so there is none to compare.
        if (candidate.at.index >= pClient->GetAPICount())
            return true;
        APIDescriptor_t* pProvided = pClient->GetAPIDescriptor(candidate.at.index);
        if (pProvided->mType == VNX_PROVIDE && Matches(lookup.pAPI, pProvided))
            return true;
    }
    return false;
}

bool CVonexServer::CProviderIndex::FirstEntry(const Lookup& lookup, uint64_t from, Entry& entry) const
{
    bool found = lookup.pFirst && lookup.pFirst->First(from, entry);
    Entry other;
    // Merges the two sorted buckets by taking the smaller key: with 9 in the first and 7 in the
    // second, a search from 5 gives 7, and the next, from 8, gives 9. A key found in both is given
    // once.
    if (lookup.pSecond && lookup.pSecond->First(from, other) && (!found || other.key < entry.key))
    {
        entry = other;
        found = true;
    }
    return found;
}
