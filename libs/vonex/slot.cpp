/*
 * Keeps a client's shared library handle in its slot and closes it, reporting what dlclose
 * refuses. Copies of a slot share one handle, so ReleaseSO may run on only one of them.
 */
#include <dlfcn.h>

#include "internal.h"

const char* Vnx_DlError()
{
    // dlerror gives null when no error is pending, and reading an error clears it.
    const char* error = dlerror();
    return error ? error : "Unknown";
}

void Vnx_CloseSO(void* handle)
{
    if (dlclose(handle) != 0)
        Vnx_Printf("  dlclose failed: dlerror: '%s'\n", Vnx_DlError());
}

CVonexClientSlot::CVonexClientSlot()
    : mpDLL(nullptr), mpEnumerate(nullptr), mpClient(nullptr), mType(VNX_SO), mDevice(0), mInode(0)
{
}

CVonexClientSlot::CVonexClientSlot(const CVonexClientSlot& other)
    : mpDLL(other.mpDLL), mpEnumerate(other.mpEnumerate), mpClient(other.mpClient), mFileName(other.mFileName),
      mType(other.mType), mDevice(other.mDevice), mInode(other.mInode)
{
}

CVonexClientSlot& CVonexClientSlot::operator=(const CVonexClientSlot& other)
{
    mpDLL = other.mpDLL;
    mpEnumerate = other.mpEnumerate;
    mpClient = other.mpClient;
    mFileName = other.mFileName;
    mType = other.mType;
    mDevice = other.mDevice;
    mInode = other.mInode;
    return *this;
}

void CVonexClientSlot::ReleaseSO()
{
    if (!mpDLL)
    {
        Vnx_Printf("ERROR: no shared object handle for client '%s' in CVonexClientSlot::ReleaseSO\n",
                   mpClient->GetInfo());
        return;
    }
    // Named before closing, as the client's text may be unmapped with its library.
    Vnx_Printf("dlclose '%s'\n", mpClient->GetInfo());
    Vnx_CloseSO(mpDLL);
    // A second call then takes the error branch above.
    mpDLL = nullptr;
}
