#ifndef VEKHOST_POINTSTORE_H
#define VEKHOST_POINTSTORE_H

#include <stddef.h>

// The captured vertices: three floats each, in one mapping of their own,
// reserved large at first and asked for huge pages, that grows with mremap.
// A vector's growth would copy the points into new pages that fault in
// anew: a quarter of -o's time on ten million vertices. Clearing keeps the
// mapping. When the memory runs out, further points are left out.
class CPointStore
{
public:
    struct CPoint
    {
        float v[3];
    };

    CPointStore() = default;
    CPointStore(const CPointStore&) = delete;
    CPointStore& operator=(const CPointStore&) = delete;
    ~CPointStore();

    // False when there was no memory for the point.
    bool push_back(const CPoint& point)
    {
        if (mSize == mCapacity && !Grow())
            return false;
        mpData[mSize++] = point;
        return true;
    }
    // Adds count points at once; false, with none added, when there was no
    // memory for them.
    bool Append(const CPoint* points, size_t count);
    void clear() { mSize = 0; }
    // Drops the points from size on.
    void truncate(size_t size) { mSize = size < mSize ? size : mSize; }
    const CPoint* data() const { return mpData; }
    size_t size() const { return mSize; }
    size_t capacity() const { return mCapacity; }
    bool empty() const { return mSize == 0; }
    const CPoint& operator[](size_t i) const { return mpData[i]; }

private:
    bool Grow();

    CPoint* mpData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
    size_t mBytes = 0;
};

#endif
