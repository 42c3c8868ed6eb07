#ifndef VONEX_MODULE_TRUST_H
#define VONEX_MODULE_TRUST_H

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "str.h"

// What was learnt of module folders, so that the modules one scan finds in
// a folder cost one look at it. Made afresh for each scan and for each
// module loaded alone: a folder's mode may change between them.
struct CVnxTrust
{
    std::string folder; // the last folder as a module's path names it; empty: none looked at yet
    std::string distrust; // why that folder is not trusted; empty when it is
    // The mode and owner of each folder looked up on the way to a module's
    // real file, by its real path.
    std::map<std::string, struct stat> seen;
    uid_t euid = geteuid(); // the running user, asked once for all the scan's files
};

// Whether a module file is one that someone other than the running user
// could have put there or changed: the file or the folder its path names
// may be written by others (a sticky folder too: anyone may add a module to
// it), or, when running as root, either belongs to another user. Then the
// path is followed a name at a time, links too, to the real file, and every
// folder a name is looked up in is held to the same rule, since whoever may
// write one may put another file or link in the place of the next name; a
// sticky folder that root owns (such as /tmp) is excused there, unless it
// holds the real file itself, for only an entry's owner may replace an
// entry in it (and when running as root the entry must be root's, which
// the next look checks). When running as root a link on the way must be
// root's too. Others may be in the group: a folder that the group may write
// is trusted, as the group is chosen by its owner. file is the opened
// file's status. True with the reason.
bool Vnx_UntrustedModule(const char* soname, const struct stat& file, CVnxTrust& trust, Str& reason);

#endif
