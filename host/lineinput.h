#ifndef VEKHOST_LINEINPUT_H
#define VEKHOST_LINEINPUT_H

#include <string>

// Shows prompt on standard output and reads one line of standard input
// without its line end; false at the end of input.
bool ReadLine(const char* prompt, std::string& line);

#endif
