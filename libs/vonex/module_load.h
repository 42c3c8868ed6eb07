#ifndef VONEX_MODULE_LOAD_H
#define VONEX_MODULE_LOAD_H

// Loading a module file: the checks before the dynamic loader sees it, and
// the call of its entry function.

#include <sys/types.h>

#include <list>

#include "module_trust.h"
#include "vonex.h"

// A file as the system knows it, whatever name it is reached by.
struct CVnxFileId
{
    dev_t device;
    ino_t inode;
};

// Looks at a module file before the dynamic loader may map it, in one open
// and one read in the usual case: true, with the kind in why and the text in
// reason, when it is not a regular file (after links), when trust is given
// and the file is not trusted (see Vnx_UntrustedModule), or when its ELF
// header or loadable segments reach past its end. id is the file's when it
// could be opened (zeros otherwise). listedRegular as Vnx_OpenRegularFile
// takes it.
bool Vnx_ModuleFileRefusal(const char* soname, bool listedRegular, CVnxTrust* trust, EVonexRefusal& why, Str& reason,
                           CVnxFileId& id);

// The refusal's text for a file that the slot holds already.
void Vnx_AlreadyLoaded(const CVonexClientSlot& loaded, Str& reason);

// Calls a module's entry function with the interface version "3"; an
// exception escaping it is logged with the module's name, told to the
// observer, and counts as a null result.
CVonexClient* Vnx_CallEntry(PFN_VONEX_ENUMERATEINTERFACES entry, CVonexServer* pServer, const char* soname,
                            CVonexObserver& observer);

#endif
