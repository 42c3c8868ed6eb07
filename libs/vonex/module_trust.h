#ifndef VONEX_MODULE_TRUST_H
#define VONEX_MODULE_TRUST_H

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "str.h"

// The verdict on the last module folder looked at, so that the modules one
// scan finds in a folder cost one look at it. Made afresh for each scan and
// for each module loaded alone: a folder's mode may change between them.
struct CVnxTrust
{
    std::string folder; // empty: none looked at yet
    std::string distrust; // why the folder is not trusted; empty when it is
    uid_t euid = geteuid(); // the running user, asked once for all the scan's files
};

// Whether a module file is one that someone other than the running user
// could have put there or changed: the file or the folder its path names
// may be written by others (a sticky folder too: anyone may add a module to
// it), or, when running as root, either belongs to another user. file is
// the opened file's status. True with the reason.
bool Vnx_UntrustedModule(const char* soname, const struct stat& file, CVnxTrust& trust, Str& reason);

#endif
