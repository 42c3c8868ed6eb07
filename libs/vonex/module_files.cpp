/*
 * Answers which slot holds a file or a loader handle from two hash maps of plain pointers. The
 * maps are not told when a slot goes, so both lookups share one check that confirms a hit against
 * the server's list and drops it when stale.
 */
#include "module_files.h"

namespace
{

// Compares addresses and never reads through pSlot, which may point to a slot already destroyed.
bool IsLive(const CVonexClientSlot* pSlot, const std::list<CVonexClientSlot>& slots)
{
    for (const CVonexClientSlot& slot : slots)
        if (&slot == pSlot)
            return true;
    return false;
}

// The entry's slot when it is still among the slots and still holds what
// the entry was filed under; otherwise the entry goes.
template <class Map, class Holds>
const CVonexClientSlot* Confirmed(Map& map, const typename Map::key_type& key, const std::list<CVonexClientSlot>& slots,
                                  Holds holds)
{
    auto found = map.find(key);
    if (found == map.end())
        return nullptr;
    const CVonexClientSlot* pSlot = found->second;
    // IsLive stands first: the slot's fields may be read only once its address is known to be in
    // the list.
    if (IsLive(pSlot, slots) && pSlot->mpDLL && holds(*pSlot))
        return pSlot;
    map.erase(found);
    return nullptr;
}

} // namespace

void CVonexServer::CModuleFiles::Add(const CVonexClientSlot& slot)
{
    // Assignment replaces an older entry under the same key, so the newest slot wins.
    mByFile[CVnxFileId{slot.mDevice, slot.mInode}] = &slot;
    mByHandle[slot.mpDLL] = &slot;
}

const CVonexClientSlot* CVonexServer::CModuleFiles::OfFile(const CVnxFileId& id,
                                                           const std::list<CVonexClientSlot>& slots)
{
    return Confirmed(mByFile, id, slots, [&](const CVonexClientSlot& slot) {
        return slot.mDevice == id.device && slot.mInode == id.inode;
    });
}

const CVonexClientSlot* CVonexServer::CModuleFiles::OfHandle(void* handle, const std::list<CVonexClientSlot>& slots)
{
    return Confirmed(mByHandle, handle, slots, [&](const CVonexClientSlot& slot) { return slot.mpDLL == handle; });
}
