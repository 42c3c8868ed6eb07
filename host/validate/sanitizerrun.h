#ifndef VEKHOST_SANITIZERRUN_H
#define VEKHOST_SANITIZERRUN_H

#include <sys/types.h>

#include <string>

// --sanitize: the checks' processes carry the toolchain's AddressSanitizer
// runtime, so that a module built with -fsanitize=address reports its
// memory errors, each into a file the check's supervisor reads.

// Makes this process run under the runtime with the validator's options:
// execs vekhost again with them (and the runtime preloaded when this build
// lacks it), once; returns only when already so, or false with a one-line
// reason. argv are the arguments from "validate" on.
bool RunUnderSanitizer(int argc, char** argv, std::string& error);

// Sends the runtime's reports of the processes started from now on to
// prefix.PID.
void SetSanitizerReportPrefix(const std::string& prefix);

// When process pid left a report at prefix.pid, the check's message for it
// ("AddressSanitizer: heap-buffer-overflow in Overflow()
// (defect_plugin.cpp:250), in command 'Overflow...': ...") naming the first
// frame in module (the path it was loaded from), with the report moved to
// kept; false when it left none.
bool SanitizerReport(const std::string& prefix, pid_t pid, const std::string& module, const std::string& step,
                     const std::string& kept, std::string& message);

#endif
