#ifndef VEKHOST_CRASHREPORT_H
#define VEKHOST_CRASHREPORT_H

#include <string>

// Narrows the running plugin call to the module the module server is
// working on, told from its log line: which file it loads, whose entry
// function or RequestAPI it calls, which module it closes.
void NoteModuleStep(const std::string& line);

// Reports what ends the process during a plugin call, each in one line
// naming the plugin and what was running: a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT; followed by the debugger command that shows
// where, made from argv), an interrupt (SIGINT), and a call of exit (which
// then ends the run with status 1). Signals still end the process with
// their usual status. The handlers are put back after each plugin call that
// changed them, which is said once.
void InstallCrashReport(int argc, const char* const* argv);

#endif
