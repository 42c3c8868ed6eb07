#include <cxxabi.h>

#include <exception>

#include "internal.h"
#include "module_file_name.h"
#include "module_load.h"

CVonexClient* Vnx_CallEntry(PFN_VONEX_ENUMERATEINTERFACES entry, CVonexServer* pServer, const char* soname,
                            CVonexObserver& observer)
{
    // A module is foreign code: an exception it lets escape must not end the
    // host, and nothing of it may cross into the server's caller.
    try
    {
        return entry(VONEX_INTERFACE_VERSION, pServer);
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Vnx_Printf("ERROR: the entry function of '%s' threw an exception: %s\n", Vnx_LoggedName(soname).c_str(),
                   e.what());
        observer.OnEntryFailed(soname, true, e.what());
    }
    catch (...)
    {
        Vnx_Printf("ERROR: the entry function of '%s' threw an exception\n", Vnx_LoggedName(soname).c_str());
        observer.OnEntryFailed(soname, true, nullptr);
    }
    return nullptr;
}
