// SPDX-License-Identifier: MIT
#ifndef IREFCOUNT_H
#define IREFCOUNT_H

/// Intrusive reference count. The creator holds the first reference; the
/// release that brings the count to zero or below deletes the object through
/// its virtual destructor. Not atomic: everything runs on the host's thread.
class IRefCounted
{
public:
    IRefCounted() : refCount(1) {}
    virtual ~IRefCounted() {}

    void IncRef() { refCount++; }
    void DecRef()
    {
        if (--refCount <= 0)
            delete this;
    }

private:
    int refCount;
};

#endif
