#ifndef VONEX_MODULE_FILE_NAME_H
#define VONEX_MODULE_FILE_NAME_H

#include <string>

// A module file's path (or a text that holds one) as the server's log lines
// show it: each control byte (below space, and DEL) written \xNN, so that a
// newline in a file name cannot end a line early nor an escape sequence
// reach a terminal through a log. Other text goes out as it is.
std::string Vnx_LoggedName(const char* text);

#endif
