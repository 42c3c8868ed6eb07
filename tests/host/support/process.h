#ifndef VEKHOST_TEST_PROCESS_H
#define VEKHOST_TEST_PROCESS_H

#include <string>
#include <vector>

// What a finished program left: its two output streams and its exit status
// (128 + the signal number when a signal ended it).
struct CProcessResult
{
    std::string out;
    std::string err;
    int status = -1;
};

// Runs argv[0] with the given standard input (never a terminal) in the
// current folder, or in cwd when given.
CProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "",
                          const std::string& cwd = "");

// In a child process: runs argv[0] in place of it, or ends the child with
// status 127.
[[noreturn]] void ExecOrExit(const std::vector<std::string>& argv);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

#endif
