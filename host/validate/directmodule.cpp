/*
 * Loads a module file directly and finds its entry function through a handle kept until
 * destruction; the watched server notes a request for the log sink before answering it as usual.
 */
#include "directmodule.h"

#include <dlfcn.h>

CDirectModule::~CDirectModule()
{
    if (mpHandle)
        dlclose(mpHandle);
}

bool CDirectModule::Open(const std::string& path, std::string& error)
{
    // Clears any older error, so the text read below belongs to this dlopen.
    dlerror();
    mpHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mpHandle)
        return true;
    const char* text = dlerror();
    error = text ? text : "dlopen failed";
    return false;
}

PFN_VONEX_ENUMERATEINTERFACES CDirectModule::Entry() const
{
    return mpHandle ? reinterpret_cast<PFN_VONEX_ENUMERATEINTERFACES>(dlsym(mpHandle, "Vonex_EnumerateInterfaces"))
                    : nullptr;
}

PFN_VNX_PRINTF_VA CWatchedServer::Get_Vnx_Printf()
{
    mbSinkAsked = true;
    return CVonexServer::Get_Vnx_Printf();
}
