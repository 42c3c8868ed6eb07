#ifndef VEKHOST_STILLMAPPED_H
#define VEKHOST_STILLMAPPED_H

#include <string>

// Whether the module file is still mapped after the module server closed it
// (then a rebuilt file of that name would not be loaded: the loader hands
// back the old code); false when it is gone. When it stays, why: what its
// dynamic section asks for (-z nodelete, or a unique symbol that pins it),
// or that something else still holds it.
bool IsStillMapped(const std::string& file, bool keptByHost, std::string& why);

#endif
