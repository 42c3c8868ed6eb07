#include "pointstore.h"

#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

// The first mapping reserves room for this many points: only the pages
// written are ever backed, and huge ones fault in 512 times less often, so
// reserving generously costs address space alone. Under an address-space
// limit a smaller reservation is tried, down to the least.
const size_t FIRST_CAPACITY = (size_t)1 << 24;
const size_t LEAST_CAPACITY = (size_t)1 << 16;
const size_t HUGE_PAGE = (size_t)2 << 20;

void AdviseHugePages(void* block, size_t bytes)
{
    uintptr_t start = ((uintptr_t)block + HUGE_PAGE - 1) & ~(uintptr_t)(HUGE_PAGE - 1);
    uintptr_t end = ((uintptr_t)block + bytes) & ~(uintptr_t)(HUGE_PAGE - 1);
    if (end > start)
        madvise((void*)start, end - start, MADV_HUGEPAGE);
}
size_t PageRounded(size_t bytes)
{
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return (bytes + page - 1) / page * page;
}

} // namespace

bool CPointStore::Append(const CPoint* points, size_t count)
{
    if (count > SIZE_MAX / sizeof(CPoint) - mSize)
        return false;
    while (mCapacity < mSize + count)
        if (!Grow())
            return false;
    if (count)
        memcpy(mpData + mSize, points, count * sizeof(CPoint));
    mSize += count;
    return true;
}

CPointStore::~CPointStore()
{
    if (mpData)
        munmap(mpData, mBytes);
}

bool CPointStore::Grow()
{
    void* block = MAP_FAILED;
    size_t bytes = 0;
    if (!mpData)
        for (size_t capacity = FIRST_CAPACITY; block == MAP_FAILED && capacity >= LEAST_CAPACITY; capacity /= 2)
        {
            bytes = PageRounded(capacity * sizeof(CPoint));
            block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        }
    else if (mCapacity <= SIZE_MAX / 2 / sizeof(CPoint))
    {
        bytes = PageRounded(mCapacity * 2 * sizeof(CPoint));
        block = mremap(mpData, mBytes, bytes, MREMAP_MAYMOVE);
    }
    if (block == MAP_FAILED)
        return false;
    mpData = static_cast<CPoint*>(block);
    mBytes = bytes;
    mCapacity = bytes / sizeof(CPoint);
    AdviseHugePages(mpData, bytes);
    return true;
}
