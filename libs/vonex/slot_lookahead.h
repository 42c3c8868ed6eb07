#ifndef VONEX_SLOT_LOOKAHEAD_H
#define VONEX_SLOT_LOOKAHEAD_H

#include <stddef.h>

#include <list>

#include "key_map.h"
#include "vonex.h"

// For a pass over the server's slots, front to back, that may erase the
// slot in turn: fetches the client of the slot a few turns ahead, so that
// the cache misses of several clients overlap rather than come one by one.
class CVnxSlotLookahead
{
public:
    explicit CVnxSlotLookahead(std::list<CVonexClientSlot>& slots) : mSlots(slots), mAhead(slots.begin()) {}
    // Before the turn of the first slot not yet passed, which is one of
    // those fetched (the pass never erases a slot ahead of its turn).
    void Next()
    {
        for (; mLead < VNX_FETCH_AHEAD && mAhead != mSlots.end(); ++mAhead, mLead++)
            __builtin_prefetch(mAhead->mpClient);
        mLead--;
    }

private:
    std::list<CVonexClientSlot>& mSlots;
    std::list<CVonexClientSlot>::iterator mAhead;
    size_t mLead = 0;
};

#endif
