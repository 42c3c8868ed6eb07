#ifndef VEKHOST_ENDREPORT_H
#define VEKHOST_ENDREPORT_H

#include <string>

// "SIGSEGV", or "signal 70" for one without a name.
std::string SignalName(int sig);

// What ended a process, from its wait status: "crashed with SIGSEGV",
// "aborted (SIGABRT)", "was killed (SIGKILL)" or "called exit(3)".
std::string DescribeEnd(int status);

#endif
