#ifndef VONEX_MODULE_TRUST_H
#define VONEX_MODULE_TRUST_H

#include <sys/stat.h>

#include "str.h"

// Whether a module file is one that someone other than the running user
// could have put there or changed: the file or the folder its path names
// may be written by others (a sticky folder too: anyone may add a module to
// it), or, when running as root, either belongs to another user. file is
// the opened file's status. True with the reason.
bool Vnx_UntrustedModule(const char* soname, const struct stat& file, Str& reason);

#endif
