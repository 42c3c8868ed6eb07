#ifndef VONEX_TABLE_ORIGIN_H
#define VONEX_TABLE_ORIGIN_H

#include "vonex.h"

// Whether the filled table of pAPI (its mSize bytes past the size) holds an
// address inside the module that handle was opened as: a provider fills a
// table with its own functions, so this tells which of several providers of
// the same names filled it.
bool Vnx_TableHoldsAddressOf(const APIDescriptor_t* pAPI, void* handle);

#endif
