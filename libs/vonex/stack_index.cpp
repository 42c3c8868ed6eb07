#include "stack_index.h"

#include <string.h>

#include <algorithm>

#include "name_hash.h"

// The room for entries an empty stack keeps.
static const size_t VNX_KEPT_ROOM = 64;

CVonexServer::CStackIndex::CStackIndex(std::vector<APIDescriptor_t*>& stack) : mStack(stack)
{
    // Room for a typical resolution from the start, rather than growing in
    // its first steps.
    mPlaces.Reserve(16);
    mOwned.Reserve(16);
}

void CVonexServer::CStackIndex::Enter(uint32_t name, uint32_t place)
{
    mProvided.Insert(name).first->push_back(place);
}

void CVonexServer::CStackIndex::Leave(uint32_t name, uint32_t place)
{
    Places& places = *mProvided.Find(name);
    places.erase(std::find(places.begin(), places.end(), place));
    if (places.empty())
        mProvided.Erase(name);
}

bool CVonexServer::CStackIndex::Push(APIDescriptor_t* pAPI, CVonexClient* pOwner, bool bManaged)
{
    uint32_t place = (uint32_t)mStack.size();
    // The owner's cell comes while the descriptor's is searched.
    mOwned.Prefetch(pOwner);
    std::pair<uint32_t*, bool> inserted = mPlaces.Insert(pAPI);
    if (!inserted.second)
        return false;
    *inserted.first = place;
    // Only the hashes used are made: those of the buckets searched, and
    // for a provided entry those it is filed under.
    CVnxNameHasher hasher(pAPI->major_name);
    bool bProvided = pAPI->mType == VNX_PROVIDE;
    bool bAnyMinor = strcmp(pAPI->minor_name, "*") == 0;
    uint32_t major = bProvided || bAnyMinor ? hasher.Major() : 0;
    uint32_t name = bProvided || !bAnyMinor ? hasher.With(pAPI->minor_name) : 0;
    VnxLookupHashes hashes = {major, 0};
    if (!bAnyMinor)
        hashes = {name, hasher.With("*")};
    Entry entry = {pOwner, 0, 0, major, name, bManaged, bProvided, CProviderIndex::Find(pAPI, hashes)};
    if (bManaged)
        mManaged++;
    std::pair<uint32_t*, bool> owned = mOwned.Insert(pOwner);
    if (!owned.second)
    {
        entry.older = *owned.first;
        mEntries[entry.older - 1].newer = place + 1;
    }
    *owned.first = place + 1;
    if (entry.bProvided)
    {
        Enter(entry.major, place);
        Enter(entry.name, place);
    }
    mStack.push_back(pAPI);
    mEntries.push_back(entry);
    return true;
}

bool CVonexServer::CStackIndex::Find(const APIDescriptor_t* pAPI, size_t& place) const
{
    const uint32_t* pPlace = mPlaces.Find(pAPI);
    if (pPlace)
        place = *pPlace;
    return pPlace != nullptr;
}

bool CVonexServer::CStackIndex::Next(size_t place, size_t& next) const
{
    while (place > 0)
    {
        if (mStack[--place])
        {
            next = place;
            return true;
        }
    }
    return false;
}

void CVonexServer::CStackIndex::Erase(size_t place)
{
    const Entry& entry = mEntries[place];
    if (entry.older)
        mEntries[entry.older - 1].newer = entry.newer;
    if (entry.newer)
        mEntries[entry.newer - 1].older = entry.older;
    else if (entry.older)
        *mOwned.Find(entry.pOwner) = entry.older;
    else
        mOwned.Erase(entry.pOwner);
    Drop(place);
    // A resolution takes the entries off front first: the next one's cell
    // is fetched while the stack is tidied and the entry resolved.
    if (place > 0 && mStack[place - 1])
    {
        mPlaces.Prefetch(mStack[place - 1]);
        mOwned.Prefetch(mEntries[place - 1].pOwner);
    }
    Tidy();
}

void CVonexServer::CStackIndex::Drop(size_t place)
{
    const Entry& entry = mEntries[place];
    if (entry.bProvided)
    {
        Leave(entry.major, (uint32_t)place);
        Leave(entry.name, (uint32_t)place);
    }
    if (entry.bManaged)
        mManaged--;
    mPlaces.Erase(mStack[place]);
    mStack[place] = nullptr;
    mErased++;
}

void CVonexServer::CStackIndex::Tidy()
{
    while (!mStack.empty() && !mStack.back())
    {
        mStack.pop_back();
        mEntries.pop_back();
        mErased--;
    }
    // An empty stack lets go of what a deep one made room for: the server
    // holds it between resolutions otherwise.
    if (mStack.empty() && mEntries.capacity() > VNX_KEPT_ROOM)
    {
        Clear();
        return;
    }
    // Each packing at least halves the vector: its cost is spread over the
    // erasures that led to it.
    if (mErased * 2 > mStack.size())
        Pack();
}

void CVonexServer::CStackIndex::Pack()
{
    // Each entry's new place, plus one, by its old one.
    std::vector<uint32_t> moved(mStack.size(), 0);
    size_t kept = 0;
    for (size_t place = 0; place < mStack.size(); place++)
    {
        if (!mStack[place])
            continue;
        moved[place] = (uint32_t)kept + 1;
        mStack[kept] = mStack[place];
        mEntries[kept] = mEntries[place];
        kept++;
    }
    mStack.resize(kept);
    mEntries.resize(kept);
    mErased = 0;
    mProvided = CVnxKeyMap<Places, uint32_t>();
    for (size_t place = 0; place < kept; place++)
    {
        Entry& entry = mEntries[place];
        if (entry.older)
            entry.older = moved[entry.older - 1];
        if (entry.newer)
            entry.newer = moved[entry.newer - 1];
        else
            *mOwned.Find(entry.pOwner) = (uint32_t)place + 1;
        *mPlaces.Find(mStack[place]) = (uint32_t)place;
        if (entry.bProvided)
        {
            Enter(entry.major, (uint32_t)place);
            Enter(entry.name, (uint32_t)place);
        }
    }
}

void CVonexServer::CStackIndex::Clear()
{
    mStack = std::vector<APIDescriptor_t*>();
    mEntries = std::vector<Entry>();
    mPlaces = CVnxPointerMap<APIDescriptor_t, uint32_t>();
    mOwned = CVnxPointerMap<CVonexClient, uint32_t>();
    mProvided = CVnxKeyMap<Places, uint32_t>();
    mManaged = 0;
    mErased = 0;
}

void CVonexServer::CStackIndex::EraseOwnedBy(CVonexClient* pOwner)
{
    // The owner's list goes as a whole, so its links need no mending on the
    // way.
    const uint32_t* pNewest = mOwned.Find(pOwner);
    if (!pNewest)
        return;
    if (mOwned.Size() == 1)
    {
        // The owner holds every entry, as the last one does in a shutdown.
        Clear();
        return;
    }
    uint32_t link = *pNewest;
    mOwned.Erase(pOwner);
    while (link)
    {
        size_t place = link - 1;
        link = mEntries[place].older;
        Drop(place);
    }
    Tidy();
}

bool CVonexServer::CStackIndex::Front(uint32_t hash, const char* major, const char* minor, uint32_t& place) const
{
    const Places* pPlaces = mProvided.Find(hash);
    if (!pPlaces)
        return false;
    for (auto iPlace = pPlaces->rbegin(); iPlace != pPlaces->rend(); ++iPlace)
    {
        const APIDescriptor_t* pAPI = mStack[*iPlace];
        if (strcmp(pAPI->major_name, major) == 0 && (!minor || strcmp(pAPI->minor_name, minor) == 0))
        {
            place = *iPlace;
            return true;
        }
    }
    return false;
}

APIDescriptor_t* CVonexServer::CStackIndex::FirstProvided(const APIDescriptor_t* pAPI) const
{
    CVnxNameHasher hasher(pAPI->major_name);
    uint32_t same = 0;
    if (strcmp(pAPI->minor_name, "*") == 0)
        return Front(hasher.Major(), pAPI->major_name, nullptr, same) ? mStack[same] : nullptr;
    uint32_t any = 0;
    bool bSame = Front(hasher.With(pAPI->minor_name), pAPI->major_name, pAPI->minor_name, same);
    bool bAny = Front(hasher.With("*"), pAPI->major_name, "*", any);
    if (!bSame && !bAny)
        return nullptr;
    // The one pushed later stands nearer the front.
    return mStack[!bAny || (bSame && same > any) ? same : any];
}
