#ifndef VONEX_STACK_INDEX_H
#define VONEX_STACK_INDEX_H

#include <stdint.h>

#include <list>

#include "key_map.h"
#include "pointer_map.h"
#include "vonex.h"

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
