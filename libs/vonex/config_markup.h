#ifndef VONEX_CONFIG_MARKUP_H
#define VONEX_CONFIG_MARKUP_H

#include <stddef.h>

// The most elements, and attributes on one element, that a module
// configuration may hold: a real one holds a few dozen of each, and the
// parser's cost grows with their square on one element.
const size_t VNX_CONFIG_MAX_ELEMENTS = 100000;
const size_t VNX_CONFIG_MAX_ATTRIBUTES = 256;

enum EVnxMarkup
{
    VNX_MARKUP_BOUNDED,
    VNX_MARKUP_TOO_MANY_ELEMENTS,
    VNX_MARKUP_TOO_MANY_ATTRIBUTES
};

// Counts the start tags of a document, and the attributes of each, before
// it is parsed, to tell whether either count passes its bound.
// Comments, CDATA sections, processing instructions and declarations (the
// document type's internal subset with them) hold no tags; what is counted
// is an upper bound of what the parser would build, and the parser still
// judges whether the document is well formed.
EVnxMarkup Vnx_CheckMarkup(const char* bytes, size_t size);

#endif
