#ifndef VONEX_STACK_INDEX_H
#define VONEX_STACK_INDEX_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "key_map.h"
#include "name_hash.h"
#include "pointer_map.h"
#include "provider_index.h"
#include "vonex.h"

// The server's stack of pending requirements, kept in the server's vector
// oldest first: the front of the stack is the vector's back, and a place in
// the vector is an entry's number while it stands there. Beside each place
// it keeps, in arrays, which client's requirements put the entry there and
// that client's other entries; by name hash, the places of the provided APIs
// on the stack. Taking a client's entries off and finding a provider on the
// stack need no walk of it.
//
// An erased entry leaves a null place behind, so that no other entry moves;
// the vector never ends in one, and once they are the larger part the
// entries are packed together again (their order kept).
//
// An entry is classified by its type and names when it is pushed, and its
// names are hashed then, once for all the searches made for it.
class CVonexServer::CStackIndex
{
public:
    explicit CStackIndex(std::vector<APIDescriptor_t*>& stack);

    // Pushes pAPI at the front; false when it is already on the stack.
    // bManaged: pushed for one of pOwner's managers, so it may be any
    // client's descriptor; otherwise it is one of pOwner's own.
    bool Push(APIDescriptor_t* pAPI, CVonexClient* pOwner, bool bManaged);
    // Starts fetching what pushing pAPI will read, a few pushes ahead.
    void Prefetch(const APIDescriptor_t* pAPI) const
    {
        __builtin_prefetch(pAPI);
        mPlaces.Prefetch(pAPI);
    }
    // And what pushing pOwner's requirements reads of their owner.
    void PrefetchOwner(const CVonexClient* pOwner) const { mOwned.Prefetch(pOwner); }
    // Where pAPI stands on the stack; false when it is not there.
    bool Find(const APIDescriptor_t* pAPI, size_t& place) const;
    // Takes an entry off. The places of the others may change: find them again.
    void Erase(size_t place);
    // Takes off every entry pushed for pOwner's requirements.
    void EraseOwnedBy(CVonexClient* pOwner);
    // The front-most place, on a stack that is not empty, and the next one
    // towards the back: false when place was the last.
    size_t Front() const { return mStack.size() - 1; }
    bool Next(size_t place, size_t& next) const;
    // Whether an entry pushed for a manager is on the stack: without one,
    // a client's own descriptors stand there only for the client itself.
    bool HasManagedEntries() const { return mManaged != 0; }
    // Whether any of pClient's descriptors may stand on the stack: false
    // when none can, as the client owns no entry and no manager pushed one.
    bool MayHoldDescriptorsOf(CVonexClient* pClient) const
    {
        return !mStack.empty() && (mManaged != 0 || mOwned.Find(pClient) != nullptr);
    }
    // The search for the providers of the entry at place, kept between its
    // searches.
    CProviderIndex::Lookup& Lookup(size_t place) { return mEntries[place].lookup; }
    // The front-most VNX_PROVIDE entry that matches pAPI, or null.
    APIDescriptor_t* FirstProvided(const APIDescriptor_t* pAPI) const;

private:
    // What is known of the entry at a place. The owner's other entries are
    // linked by place plus one (zero: none). A provided entry keeps the
    // hashes of its major name and of both names.
    struct Entry
    {
        CVonexClient* pOwner;
        uint32_t newer;
        uint32_t older;
        uint32_t major;
        uint32_t name;
        bool bManaged;
        bool bProvided;
        CProviderIndex::Lookup lookup;
    };
    typedef std::vector<uint32_t> Places;

    // Takes an entry, already off its owner's list, off the stack and the
    // buckets.
    void Drop(size_t place);
    // Drops the null places at the back, and packs the vector once they are
    // more than half of it.
    void Tidy();
    void Pack();
    void Clear();
    void Enter(uint32_t name, uint32_t place);
    void Leave(uint32_t name, uint32_t place);
    // The front-most place under the hash whose entry's names are major's
    // (and minor's, unless null); false when there is none.
    bool Front(uint32_t hash, const char* major, const char* minor, uint32_t& place) const;

    std::vector<APIDescriptor_t*>& mStack;
    std::vector<Entry> mEntries;
    CVnxPointerMap<APIDescriptor_t, uint32_t> mPlaces;
    // Each owner's newest entry, by place plus one.
    CVnxPointerMap<CVonexClient, uint32_t> mOwned;
    // The places of the provided entries by name hash, back to front.
    CVnxKeyMap<Places, uint32_t> mProvided;
    size_t mManaged = 0;
    size_t mErased = 0;
};

#endif
