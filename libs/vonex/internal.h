#ifndef VONEX_INTERNAL_H
#define VONEX_INTERNAL_H

// Helpers shared by the module library's sources; not part of its interface.

#include <stdint.h>

#include <deque>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "vonex.h"

// The sink installed in this copy of the library, or null.
PFN_VNX_PRINTF_VA Vnx_GetPrintf();

// A new descriptor with every field zero but the names (each cut to 127
// characters; a null minor stays empty) and the type.
APIDescriptor_t* Vnx_NewDescriptor(const char* major, const char* minor, EAPIType type);

// The dynamic loader's last error text, or "Unknown" when it has none.
const char* Vnx_DlError();

// Closes a shared object, logging the loader's error when that fails.
void Vnx_CloseSO(void* handle);

// A 32-bit hash of an API's major name alone (minor null), or of its major
// and minor names with a zero byte between them, as the indexes file names:
// never zero. Two names may share a hash, so whoever finds an entry by it
// compares the names themselves.
uint32_t Vnx_NameHash(const char* major, const char* minor);

// A map from integer keys other than zero to small values: open addressing
// with linear probing in a power-of-two table, so that a lookup costs a
// multiplication and a probe or two rather than a division and a walk of a
// bucket's list, and the cells stay together in memory. Values move when
// the table grows or an erasure closes a gap: hold no pointer to one across
// an insertion or an erasure.
template <class Value, class Key = uint64_t> class CVnxKeyMap
{
public:
    const Value* Find(Key key) const
    {
        if (mCells.empty())
            return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & Mask())
        {
            if (mCells[i].key == key)
                return &mCells[i].value;
            if (!mCells[i].key)
                return nullptr;
        }
    }
    Value* Find(Key key) { return const_cast<Value*>(static_cast<const CVnxKeyMap*>(this)->Find(key)); }
    // Room for count keys without growing.
    void Reserve(size_t count)
    {
        while (mCells.size() < count * 2)
            Grow();
    }
    // The value of key, made (value-initialised) if there was none; true in
    // second when it was made.
    std::pair<Value*, bool> Insert(Key key)
    {
        if (Value* pValue = Find(key))
            return {pValue, false};
        if ((mCount + 1) * 2 > mCells.size())
            Grow();
        size_t i = Home(key);
        while (mCells[i].key)
            i = (i + 1) & Mask();
        mCells[i].key = key;
        mCells[i].value = Value();
        mCount++;
        return {&mCells[i].value, true};
    }
    void Erase(Key key) { Take(key); }
    // Erases key, which must be there, and hands back its value.
    Value Take(Key key)
    {
        size_t gap = Home(key);
        while (mCells[gap].key != key)
            gap = (gap + 1) & Mask();
        Value value = std::move(mCells[gap].value);
        // Moves back every later cell of the run that may not stand beyond
        // the gap, so that no lookup stops short of its key.
        for (size_t i = (gap + 1) & Mask(); mCells[i].key; i = (i + 1) & Mask())
        {
            size_t home = Home(mCells[i].key);
            if (((i - home) & Mask()) >= ((i - gap) & Mask()))
            {
                mCells[gap] = std::move(mCells[i]);
                gap = i;
            }
        }
        mCells[gap].key = 0;
        mCells[gap].value = Value();
        mCount--;
        return value;
    }
    size_t Size() const { return mCount; }

private:
    struct Cell
    {
        Key key;
        Value value;
    };

    size_t Mask() const { return mCells.size() - 1; }
    size_t Home(Key key) const { return (size_t)(((uint64_t)key * 0x9E3779B97F4A7C15ull) >> mShift); }
    void Grow()
    {
        std::vector<Cell> cells(mCells.empty() ? 16 : mCells.size() * 2);
        cells.swap(mCells);
        mShift = 64;
        for (size_t size = mCells.size(); size > 1; size /= 2)
            mShift--;
        for (Cell& cell : cells)
        {
            if (!cell.key)
                continue;
            size_t i = Home(cell.key);
            while (mCells[i].key)
                i = (i + 1) & Mask();
            mCells[i] = std::move(cell);
        }
    }

    std::vector<Cell> mCells;
    size_t mCount = 0;
    int mShift = 64;
};

// The same map keyed by pointers other than null.
template <class Key, class Value> class CVnxPointerMap
{
public:
    const Value* Find(const Key* pKey) const { return mMap.Find(Bits(pKey)); }
    Value* Find(const Key* pKey) { return mMap.Find(Bits(pKey)); }
    void Reserve(size_t count) { mMap.Reserve(count); }
    std::pair<Value*, bool> Insert(const Key* pKey) { return mMap.Insert(Bits(pKey)); }
    void Erase(const Key* pKey) { mMap.Erase(Bits(pKey)); }
    Value Take(const Key* pKey) { return mMap.Take(Bits(pKey)); }
    size_t Size() const { return mMap.Size(); }

private:
    static uint64_t Bits(const Key* pKey) { return (uint64_t)(uintptr_t)pKey; }

    CVnxKeyMap<Value> mMap;
};

// Up to this many slots, a provider is found by a scan of the slots: for a
// handful of clients the scan costs less than keeping an index up to date.
const size_t VNX_SCANNED_SLOTS = 16;

// Finds the providers of a requirement in the order in which a scan of the
// slots (front to back) and of each client's descriptors (first to last)
// meets them. A server with more slots than VNX_SCANNED_SLOTS when a
// resolution starts gets an index from then on: the provided APIs of every
// slot's client by name, each bucket in that order.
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
        Client* pClient; // in the index: the client's record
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

    private:
        // Where key goes among the entries in the vector.
        std::vector<Entry>::iterator InsertionPoint(uint64_t key);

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
    // place, and any further ones in a vector. Its descriptors are a run
    // of the index's pool: count of them from first, with room for more.
    struct Client
    {
        CVonexClient* pClient;
        Slot slot;
        std::vector<Slot> moreSlots;
        size_t first;
        size_t count;
        size_t room;
    };

    // The buckets a requirement's candidates are in (none, one or two), as
    // of a state of the index: found again once buckets came or went.
    struct Lookup
    {
        const APIDescriptor_t* pAPI;
        uint64_t generation;
        const Bucket* pFirst;
        const Bucket* pSecond;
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

    // The search for pAPI's providers: the first position, and the first
    // candidate at or after a position, by the name rule ("*" on either
    // side matches any minor name).
    Lookup Find(const APIDescriptor_t* pAPI)
    {
        return mbIndexed ? FindBuckets(pAPI) : Lookup{pAPI, mGeneration, nullptr, nullptr};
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
    Lookup FindBuckets(const APIDescriptor_t* pAPI);
    bool NextIndexed(Lookup& lookup, uint64_t from, Candidate& candidate);
    bool Scan(const APIDescriptor_t* pAPI, Position from, Candidate& candidate) const;
    void Enter(uint32_t name, const Entry& entry);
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
        for (const Slot& slot : client.moreSlots)
            visit(slot);
    }
    const Bucket* FindBucket(const char* major, const char* minor);
    bool FirstEntry(const Lookup& lookup, uint64_t from, Entry& entry) const;

    std::list<CVonexClientSlot>& mSlots;
    bool mbIndexed = false;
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

// Where each descriptor stands on the server's stack, which client's
// requirements put it there, and the provided APIs on it by name, front-most
// first: taking a client's entries off and finding a provider on the stack
// need no walk of it.
//
// An entry is classified by its type and names when it is pushed.
class CVonexServer::CStackIndex
{
public:
    explicit CStackIndex(std::list<APIDescriptor_t*>& stack);

    // Pushes pAPI at the front; false when it is already on the stack.
    // bManaged: pushed for one of pOwner's managers, so it may be any
    // client's descriptor; otherwise it is one of pOwner's own.
    bool Push(APIDescriptor_t* pAPI, CVonexClient* pOwner, bool bManaged);
    StackIterator Find(APIDescriptor_t* pAPI);
    StackIterator Erase(StackIterator iEntry);
    // Takes off every entry pushed for pOwner's requirements.
    void EraseOwnedBy(CVonexClient* pOwner);
    // Whether an entry pushed for a manager is on the stack: without one,
    // a client's own descriptors stand there only for the client itself.
    bool HasManagedEntries() const { return mManaged != 0; }
    // The front-most VNX_PROVIDE entry that matches pAPI, or null.
    APIDescriptor_t* FirstProvided(const APIDescriptor_t* pAPI);

private:
    typedef std::list<APIDescriptor_t*> Entries;
    struct Entry
    {
        StackIterator iStack;
        CVonexClient* pOwner;
        // The owner's entries, newest first.
        APIDescriptor_t* pPrevOwned;
        APIDescriptor_t* pNextOwned;
        uint64_t pushed;
        bool bManaged;
        bool bProvided;
    };
    // A provided API's place in the buckets of its two name hashes.
    struct Provided
    {
        uint32_t major;
        Entries::iterator iInMajor;
        uint32_t name;
        Entries::iterator iInName;
    };

    // Takes an entry, already out of the map and off its owner's list, off
    // the stack and the buckets.
    StackIterator Drop(APIDescriptor_t* pAPI, const Entry& entry);
    Entries::iterator Enter(uint32_t name, APIDescriptor_t* pAPI);
    void Leave(uint32_t name, Entries::iterator iIn);
    // The front-most entry under the hash of major (and minor, unless null)
    // whose names are those.
    APIDescriptor_t* Front(const char* major, const char* minor);

    std::list<APIDescriptor_t*>& mStack;
    CVnxPointerMap<APIDescriptor_t, Entry> mEntries;
    CVnxPointerMap<APIDescriptor_t, Provided> mProvidedEntries;
    // Each owner's newest entry.
    CVnxPointerMap<CVonexClient, APIDescriptor_t*> mOwned;
    CVnxKeyMap<Entries, uint32_t> mProvided;
    uint64_t mPushes = 0;
    size_t mManaged = 0;
};

#endif
