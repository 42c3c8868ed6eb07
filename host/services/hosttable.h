#ifndef VEKHOST_HOSTTABLE_H
#define VEKHOST_HOSTTABLE_H

#include "vekplugin.h"

// Fills the "brontel" table: console, message box, file dialog, file-type
// registry and project keys; every other entry reports its position on
// standard error and returns zero.
void BuildFuncTable(_VEKFuncTable_1& t);

// When set, an entry that vekhost does not provide calls this with its
// position instead of printing, so that the validator can report it.
typedef void (*PFN_UNPROVIDEDENTRYHOOK)(int position);
void SetUnprovidedEntryHook(PFN_UNPROVIDEDENTRYHOOK hook);

#endif
