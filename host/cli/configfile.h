#ifndef VEKHOST_CONFIGFILE_H
#define VEKHOST_CONFIGFILE_H

#include <string>

// The largest module configuration file vekhost reads. The module server
// parses the file whole and keeps the document for the whole run, at many
// times the file's size: a few megabytes hold any real configuration.
const long long CONFIG_FILE_LIMIT = 8 << 20;

// Whether the module configuration file at path may be handed to the module
// server: a regular file (a FIFO would block the parser) of at most
// CONFIG_FILE_LIMIT bytes, and not "-" (the server reads no standard input;
// every other name, "file://..." too, is a plain path to it). A missing file
// passes: the server reports it. False with the reason for exit status 1.
bool CheckConfigFile(const std::string& path, std::string& error);

#endif
