#ifndef VONEX_KEY_MAP_H
#define VONEX_KEY_MAP_H

#include <stdint.h>
#include <stddef.h>

#include <utility>
#include <vector>

// A map from integer keys other than zero to small values: open addressing
// with linear probing in a power-of-two table, so that a lookup costs a
// multiplication and a probe or two rather than a division and a walk of a
// bucket's list, and the cells stay together in memory. Values move when
// the table grows or an erasure closes a gap: hold no pointer to one across
// an insertion or an erasure.
// How far ahead of its turn a pass over many keys fetches the cell of one:
// enough for the cache misses to overlap, few enough that the lines are
// still cached when their turn comes.
const size_t VNX_FETCH_AHEAD = 8;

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
    // Starts fetching the cell where a search for key begins, so that a
    // search made a little later finds it in the cache.
    void Prefetch(Key key) const
    {
        if (!mCells.empty())
            __builtin_prefetch(&mCells[Home(key)]);
    }
    // Room for count keys without growing, in one allocation.
    void Reserve(size_t count)
    {
        size_t size = mCells.empty() ? 16 : mCells.size();
        while (size < count * 2)
            size *= 2;
        if (size > mCells.size())
            Rehash(size);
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
    void Grow() { Rehash(mCells.empty() ? 16 : mCells.size() * 2); }
    // Moves every key into a table of size cells, a power of two.
    void Rehash(size_t size)
    {
        std::vector<Cell> old(size);
        old.swap(mCells);
        mShift = 64;
        for (size_t cells = size; cells > 1; cells /= 2)
            mShift--;
        for (Cell& cell : old)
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

#endif
