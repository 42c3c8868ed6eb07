#ifndef VEKHOST_HOSTTABLE_H
#define VEKHOST_HOSTTABLE_H

#include "vekplugin.h"

// Fills the "brontel" table: console, message box, file dialog, file-type
// registry and project keys; every other entry reports its position on
// standard error and returns zero.
void BuildFuncTable(_VEKFuncTable_1& t);

#endif
