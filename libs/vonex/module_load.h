#ifndef VONEX_MODULE_LOAD_H
#define VONEX_MODULE_LOAD_H

// Loading a module file: the checks before the dynamic loader sees it, and
// the call of its entry function.

#include <sys/types.h>

#include <list>

#include "module_file_elf.h"
#include "module_trust.h"
#include "vonex.h"

// A file as the system knows it, whatever name it is reached by.
struct CVnxFileId
{
    dev_t device;
    ino_t inode;
};

// A file that the dynamic loader would map, as the checks found it.
struct CVnxMappedFile
{
    bool found; // it could be opened
    CVnxFileId id; // zeros when not found
    CVnxElf elf;
    EVonexRefusal why; // when refused
    Str reason;
};

// Looks at a file before the dynamic loader may map it, in one open and a
// few reads: true, with the kind and the text, when it is not a regular file
// (after links), when trust is given and the file is not trusted (see
// Vnx_UntrustedModule), or when its ELF header or loadable segments reach
// past its end. listedRegular as Vnx_OpenRegularFile takes it.
bool Vnx_MappedFileRefusal(const char* path, bool listedRegular, CVnxTrust* trust, CVnxMappedFile& file);

// The checks of a module file before the dynamic loader may map it: those
// of Vnx_MappedFileRefusal, then whether it is built for another machine
// (refused as VNX_REFUSED_DLOPEN: the loader would only say that it cannot
// find the file), then those of every library the loader would map with it
// from outside its own folders (see Vnx_LibraryRefusal). id is the file's
// when it could be opened (zeros otherwise).
bool Vnx_ModuleFileRefusal(const char* soname, bool listedRegular, CVnxTrust* trust, EVonexRefusal& why, Str& reason,
                           CVnxFileId& id);

// Whether a library that the module would bring in is refused by the checks
// of Vnx_MappedFileRefusal, with that library's kind and "its library
// 'PATH': " before its reason. The libraries looked at are those that the
// loader takes from where the module and the libraries it brings in say:
// a name with a '/', or a name found on an RPATH (of the object and of
// those that brought it in, unless it has a RUNPATH), on LD_LIBRARY_PATH or
// on a RUNPATH, with $ORIGIN the folder of the path the object is opened
// by, as the loader takes it. A candidate built for another class or
// machine is passed over, as the loader passes over it; a folder given with
// another of the loader's tokens ($LIB, $PLATFORM) is not looked in, and
// the libraries the loader finds in its cache and its own folders are left
// to it.
bool Vnx_LibraryRefusal(const char* soname, const CVnxMappedFile& module, CVnxTrust* trust, EVonexRefusal& why,
                        Str& reason);

// The refusal's text for a file that the slot holds already.
void Vnx_AlreadyLoaded(const CVonexClientSlot& loaded, Str& reason);

// Calls a module's entry function with the interface version "3"; an
// exception escaping it is logged with the module's name, told to the
// observer, and counts as a null result.
CVonexClient* Vnx_CallEntry(PFN_VONEX_ENUMERATEINTERFACES entry, CVonexServer* pServer, const char* soname,
                            CVonexObserver& observer);

#endif
