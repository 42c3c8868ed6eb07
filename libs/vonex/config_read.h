#ifndef VONEX_CONFIG_READ_H
#define VONEX_CONFIG_READ_H

#include <stddef.h>

struct _xmlDoc;

// The most bytes of a module configuration file that are read: the document
// is kept for the whole run, at many times the file's size.
const size_t VNX_CONFIG_FILE_LIMIT = 8 << 20;

// Reads the module configuration file at path and parses it from memory.
// The name is a plain path ("-" and "file://..." are file names like any
// other), the file must be a regular one of at most VNX_CONFIG_FILE_LIMIT
// bytes, compressed content is not inflated, and nothing is fetched on the
// document's behalf. Null when the file cannot be read or parsed; a refusal
// for its kind, size or markup is logged in one line. Why libxml2 could not
// parse it, or that it is compressed, goes on libxml2's error channel in one
// line (see CConfigMessages).
_xmlDoc* Vnx_ReadConfigFile(const char* path);

#endif
