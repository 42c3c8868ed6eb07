#ifndef VEKHOST_DEBUGCOMMAND_H
#define VEKHOST_DEBUGCOMMAND_H

#include <string>

// The command line that runs the same vekhost command under gdb with its
// modules kept mapped, so that the backtrace can name the module's lines:
// "gdb --args vekhost --keep-loaded -m x.so command Crash". Words the shell
// would split or expand are quoted.
std::string DebugCommand(int argc, const char* const* argv);

// word as one shell word: itself when it holds nothing the shell treats
// specially, else in single quotes.
std::string ShellWord(const std::string& word);

#endif
