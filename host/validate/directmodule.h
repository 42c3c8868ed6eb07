#ifndef VEKHOST_DIRECTMODULE_H
#define VEKHOST_DIRECTMODULE_H

#include <string>

#include "vonex.h"

// The module file opened straight with the dynamic loader, for the checks of
// the file itself and of its entry function, which a module server calls
// only once and only with the version "3".
class CDirectModule
{
public:
    CDirectModule() = default;
    CDirectModule(const CDirectModule&) = delete;
    CDirectModule& operator=(const CDirectModule&) = delete;
    ~CDirectModule();

    // Opens the file with every symbol bound now; false with dlerror's text.
    bool Open(const std::string& path, std::string& error);
    // The exported entry function, or null.
    PFN_VONEX_ENUMERATEINTERFACES Entry() const;
    void* Handle() const { return mpHandle; }

private:
    void* mpHandle = nullptr;
};

// A module server that notes whether a module asked it for its log sink.
class CWatchedServer : public CVonexServer
{
public:
    PFN_VNX_PRINTF_VA Get_Vnx_Printf() override;
    bool SinkAsked() const { return mbSinkAsked; }

private:
    bool mbSinkAsked = false;
};

#endif
