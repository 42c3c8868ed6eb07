#ifndef VONEX_PROVIDER_INDEX_H
#define VONEX_PROVIDER_INDEX_H

#include <stdint.h>

#include <deque>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "key_map.h"
#include "name_hash.h"
#include "pointer_map.h"
#include "vonex.h"

// Starts fetching the lines of a descriptor that a search reads: the names
// and the type, size and table.
inline void FetchDescriptor(const APIDescriptor_t* pAPI)
{
    __builtin_prefetch(pAPI->major_name);
    __builtin_prefetch(pAPI->minor_name);
    __builtin_prefetch(&pAPI->mType);
}

// Starts fetching the first few of a client's count descriptors (as many
// as VNX_FETCH_AHEAD), and with each what also fetches beside it; without
// count, of all its descriptors.
template <class Also>
void FetchFirstDescriptors(CVonexClient* pClient, int count, Also also)
{
    for (int i = 0; i < count && i < (int)VNX_FETCH_AHEAD; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        FetchDescriptor(pAPI);
        also(pAPI);
    }
}
inline void FetchFirstDescriptors(CVonexClient* pClient)
{
    FetchFirstDescriptors(pClient, pClient->GetAPICount(), [](const APIDescriptor_t*) {});
}

// A lookup whose buckets are not found yet: no state of the index has it.
const uint64_t VNX_NO_GENERATION = ~0ull;

// The stages of FetchAhead, nearest last.
const size_t VNX_FETCH_STAGES = 5;

// Up to this many slots, a provider is found by a scan of the slots: for a
// handful of clients the scan costs less than keeping an index up to date.
const size_t VNX_SCANNED_SLOTS = 16;

// Finds the providers of a requirement in the order in which a scan of the
// slots (front to back) and of each client's descriptors (first to last)
// meets them. A server with more slots than VNX_SCANNED_SLOTS when a
// resolution starts gets an index from then on: the provided APIs of every
// slot's client by name, each bucket in that order. The buckets come in two
// families, by major name alone (searched for the minor name "*") and by
// both names (searched for any other); each family is made when a search
// first needs it, so that a graph whose requirements all name their minor,
// or none does, holds and fills one family only.
//
// In the index, a position in that order is a key: the slot's place in the
// high 32 bits (slots only ever join at the front, so each new one takes a
// smaller number than all before it) and the descriptor's index in the low
// 32 bits.
//
// The index follows what it is told (slots added and removed) and what it
// sees: Refresh takes in what a client declared since it was last looked at,
// and Verify compares every client's descriptors with what was indexed.
class CVonexServer::CProviderIndex
{
public:
    struct Client;
    // A place in the order of the scan: a slot and a descriptor index, and
    // in the index the key of the two.
    struct Position
    {
        uint64_t key;
        SlotIterator iSlot;
        int index;
    };
    // A provided descriptor that matches, where the scan meets it.
    struct Candidate
    {
        Position at;
        const CVonexClientSlot* pSlot;
        CVonexClient* pClient; // the slot's client
        Client* pRecord; // in the index: the client's record
    };

    // An indexed provided descriptor: its key and its client's record.
    struct Entry
    {
        uint64_t key;
        Client* pClient;
    };

    // The entries of one name hash in key order. Most names have one
    // provider: a bucket keeps a single entry in place and only more in a
    // vector, in descending order of keys, as slots join with ever smaller
    // keys and leave from the front first: both ends of the common case are
    // at the vector's back.
    class Bucket
    {
    public:
        void Insert(const Entry& entry);
        void Erase(uint64_t key);
        bool Empty() const { return !mSingle.pClient && !mpMore; }
        // The first entry at or after the key from.
        bool First(uint64_t from, Entry& entry) const;
        // The record of the one entry kept in place, or null.
        const Client* Single() const { return mSingle.pClient; }

    private:
        // Where key goes among the entries in the vector.
        std::vector<Entry>::iterator InsertionPoint(uint64_t key);
        // Marks the entry of key in the vector as erased; false when there
        // is none.
        bool MarkErased(uint64_t key);

        Entry mSingle = {};
        // The entries, and how many of them are marked as erased (a null
        // client) but still hold their place.
        struct More
        {
            std::vector<Entry> entries;
            size_t dead;
        };
        std::unique_ptr<More> mpMore;
    };

    // A descriptor as it was indexed; a provided one sits in the bucket of its
    // major name and in that of its major and minor names.
    struct Indexed
    {
        APIDescriptor_t* pAPI;
        EAPIType type;
        uint32_t major;
        uint32_t name;
    };
    struct Slot
    {
        const CVonexClientSlot* pSlot;
        uint32_t order;
    };
    // A client with a slot, as indexed: nearly always one slot, kept in
    // place, and any further ones in a vector made for them. Its
    // descriptors are a run of the index's pool: count of them from first,
    // with room for more; the last one indexed is also kept here, so that
    // the check after a call into the client reads nothing else.
    struct Client
    {
        CVonexClient* pClient;
        Slot slot;
        std::unique_ptr<std::vector<Slot>> pMoreSlots;
        const APIDescriptor_t* pLast;
        uint32_t first;
        uint32_t count;
        uint32_t room;
    };

    // The buckets a requirement's candidates are in (none, one or two), as
    // of a state of the index: found again once buckets came or went. A
    // requirement on the stack keeps its lookup from one search to the next.
    struct Lookup
    {
        const APIDescriptor_t* pAPI;
        VnxLookupHashes hashes;
        uint64_t generation;
        const Bucket* pFirst;
        const Bucket* pSecond;
    };

    // The bucket families, as bits of a set.
    enum EFamily
    {
        VNX_BY_MAJOR = 1,
        VNX_BY_NAME = 2
    };

    // An entry on its way to the bucket of a name.
    struct Pending
    {
        uint32_t name;
        Entry entry;
    };

    explicit CProviderIndex(std::list<CVonexClientSlot>& slots) : mSlots(slots) {}

    // The calls below cost next to nothing while the server is scanned.

    // Indexes a slot that has just been put at the front of the list.
    void AddSlot(const CVonexClientSlot* pSlot)
    {
        if (mbIndexed)
            Add(pSlot);
    }
    // Forgets a slot; reads nothing of its client's descriptors, which may be
    // gone already.
    void RemoveSlot(const CVonexClientSlot* pSlot)
    {
        if (mbIndexed)
            Remove(pSlot);
    }
    // Forgets every slot at once, as Shutdown is about to remove them all:
    // the server is scanned again until it outgrows the scan anew.
    void Clear();
    bool IsIndexed() const { return mbIndexed; }
    bool HasSlotFor(CVonexClient* pClient) const;
    // After a call into a client's code: takes in the descriptors it added
    // since (or all of them, when its list was replaced).
    void Refresh(CVonexClient* pClient)
    {
        if (mbIndexed)
            RefreshClient(pClient);
    }
    void Refresh(Client* pClient)
    {
        if (pClient)
            RefreshRecord(*pClient);
    }
    // Before a resolution: builds the index once the server has outgrown the
    // scan, and re-indexes every client whose descriptors are no longer those
    // indexed (declared later, shut down and declared anew, retyped). A
    // declared descriptor's names are taken to stay as they were declared.
    void Verify()
    {
        if (mbIndexed)
            VerifyClients();
        else if (mSlots.size() > VNX_SCANNED_SLOTS)
            Build();
    }

    // The search for pAPI's providers, whose names hash to hashes, with its
    // buckets still to be found: the first position, and the first candidate
    // at or after a position, by the name rule ("*" on either side matches
    // any minor name).
    static Lookup Find(const APIDescriptor_t* pAPI, const VnxLookupHashes& hashes)
    {
        return {pAPI, hashes, VNX_NO_GENERATION, nullptr, nullptr};
    }
    // Starts fetching what a search made a few steps later reads, in stages
    // (the further ahead, the earlier): the cells of its buckets, then the
    // buckets, then the record of the first entry, then its client, then
    // that client's descriptors. Before its family is made, a lookup finds
    // no bucket, or one of the other family's; making the family makes every
    // lookup find its buckets again.
    void FetchAhead(Lookup& lookup, size_t stage) const
    {
        if (mbIndexed)
            FetchStage(lookup, stage);
    }
    Position Start() const { return {0, mSlots.begin(), 0}; }
    bool Next(Lookup& lookup, const Position& from, Candidate& candidate)
    {
        return mbIndexed ? NextIndexed(lookup, from.key, candidate) : Scan(lookup.pAPI, from, candidate);
    }
    // The position after a candidate, and the first one after its slot.
    Position After(const Candidate& candidate) const
    {
        if (mbIndexed)
            return {candidate.at.key + 1, SlotIterator(), 0};
        return {0, candidate.at.iSlot, candidate.at.index + 1};
    }
    Position AfterSlot(const Candidate& candidate) const
    {
        if (mbIndexed)
            return {(candidate.at.key | 0xFFFFFFFFu) + 1, SlotIterator(), 0};
        return {0, std::next(candidate.at.iSlot), 0};
    }

private:
    void Add(const CVonexClientSlot* pSlot);
    void Remove(const CVonexClientSlot* pSlot);
    void RefreshClient(CVonexClient* pClient);
    void RefreshRecord(Client& client);
    void VerifyClients();
    void Build();
    void FindBuckets(Lookup& lookup) const;
    void FetchStage(Lookup& lookup, size_t stage) const;
    bool NextIndexed(Lookup& lookup, uint64_t from, Candidate& candidate);
    bool Scan(const APIDescriptor_t* pAPI, Position from, Candidate& candidate) const;
    // The family a lookup's buckets belong to: without a second bucket, the
    // major name's.
    static EFamily FamilyOf(const Lookup& lookup) { return lookup.hashes.second ? VNX_BY_NAME : VNX_BY_MAJOR; }
    // The name of an indexed descriptor in a family.
    static uint32_t NameIn(const Indexed& api, EFamily family) { return family == VNX_BY_MAJOR ? api.major : api.name; }
    // Makes the buckets of a family from every record's provided APIs.
    void EnterFamily(EFamily family);
    void Enter(uint32_t name, const Entry& entry);
    // Enters what EnterFamily collected, in order, each bucket's cell
    // fetched a few entries ahead of its turn.
    void EnterAll(const std::vector<Pending>& pending);
    void Leave(uint32_t name, uint64_t key);
    Candidate ToCandidate(const Entry& entry) const;
    void Place(Client& client, const Slot& slot, size_t index);
    void Take(Client& client, const Slot& slot);
    void Append(Client& client);
    void Reindex(Client& client);
    bool StillIndexed(const Client& client) const;
    Indexed& Api(const Client& client, size_t i) { return mApis[client.first + i]; }
    // Room for count descriptors in the client's run, which moves to the
    // pool's end when it outgrows its room.
    void MakeRoom(Client& client, size_t count);
    // Closes the gaps that moved and freed runs left behind.
    void Pack();
    template <class Visit> static void EachSlot(const Client& client, Visit visit)
    {
        visit(client.slot);
        if (!client.pMoreSlots)
            return;
        for (const Slot& slot : *client.pMoreSlots)
            visit(slot);
    }
    const Bucket* FindBucket(uint32_t name) const;
    bool FirstEntry(const Lookup& lookup, uint64_t from, Entry& entry) const;

    std::list<CVonexClientSlot>& mSlots;
    bool mbIndexed = false;
    // The families made so far.
    unsigned mFamilies = 0;
    // The records of the clients with a slot, found by client; a record
    // keeps its place while the client has a slot, and a freed one is used
    // again.
    CVnxPointerMap<CVonexClient, Client*> mClients;
    std::deque<Client> mRecords;
    std::vector<Client*> mFree;
    // The runs of indexed descriptors, and how many places in the pool
    // belong to no run any more: once that is more than half, it is packed.
    std::vector<Indexed> mApis;
    size_t mLeftBehind = 0;
    // The buckets by name hash, as places in a pool, so that the table stays
    // small; a dropped bucket's place is used again.
    CVnxKeyMap<uint32_t, uint32_t> mBuckets;
    std::vector<Bucket> mBucketPool;
    std::vector<uint32_t> mFreeBuckets;
    uint32_t mNextOrder = 0xFFFFFFFEu;
    // Counts the buckets made and dropped: making one may move the others in
    // the pool, and a dropped one's place may go to another name.
    uint64_t mGeneration = 0;
};

#endif
