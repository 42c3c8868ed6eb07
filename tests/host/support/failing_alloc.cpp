// Allocation failures for vekhost, injected at link time into a copy of the
// program built for the tests: operator new fails from the Nth call on
// (VEKHOST_FAIL_NEW_FROM=N) counted from when vekhost has installed its
// new-handler (the libraries' static constructors, LLVM's among them, come
// before), and calloc fails for any request of at least
// VEKHOST_FAIL_CALLOC_FROM bytes. Unset, both allocate as usual.

#include <stdlib.h>

#include <atomic>
#include <new>

extern "C" void* __real_calloc(size_t count, size_t size);

namespace
{

long Setting(const char* name)
{
    const char* text = getenv(name);
    return text && *text ? atol(text) : -1;
}

std::atomic<long> g_newCalls{0};

} // namespace

extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    static const long failFrom = Setting("VEKHOST_FAIL_CALLOC_FROM");
    if (failFrom >= 0 && size != 0 && count >= (size_t)failFrom / size)
        return nullptr;
    return __real_calloc(count, size);
}

// A failing operator new does what the real one does when memory runs out:
// it calls the new-handler, and throws only when there is none.
void* operator new(size_t size)
{
    static const long failFrom = Setting("VEKHOST_FAIL_NEW_FROM");
    std::new_handler handler = std::get_new_handler();
    if (failFrom < 0 || !handler || ++g_newCalls < failFrom)
        if (void* p = malloc(size ? size : 1))
            return p;
    if (handler)
        handler();
    throw std::bad_alloc();
}

// Every other form goes through the one above and frees what it took, so
// that allocation and release always come from the same pair.
void* operator new[](size_t size)
{
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept
{
    return operator new(size, nothrow);
}

void operator delete(void* p) noexcept
{
    free(p);
}

void operator delete(void* p, size_t) noexcept
{
    free(p);
}

void operator delete[](void* p) noexcept
{
    free(p);
}

void operator delete[](void* p, size_t) noexcept
{
    free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    free(p);
}
