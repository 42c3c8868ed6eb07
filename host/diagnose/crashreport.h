#ifndef VEKHOST_CRASHREPORT_H
#define VEKHOST_CRASHREPORT_H

#include <setjmp.h>

#include "vonex.h"

// Narrows the running plugin call to the module whose code the module
// server runs in a step (the file it loads, whose entry function or
// RequestAPI it calls, which module it closes) until the step ends, when
// the call is what it was before.
void BeginModuleStep(const CVonexStep& step);
void EndModuleStep();

// Reports what ends the process during a plugin call, each in one line
// naming the plugin and what was running: a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT; followed by the debugger command that shows
// where, made from argv), an interrupt (SIGINT) or a termination request
// (SIGTERM), and a call of exit (which
// then ends the run with status 1). Signals still end the process with
// their usual status. The handlers are put back after each plugin call that
// changed them, which is said once.
void InstallCrashReport(int argc, const char* const* argv);

// Where a fatal signal in a plugin call on the thread that sets it goes,
// said as always, instead of ending the process (null: nowhere, the
// default): siglongjmp to pPoint with the signal. The view window with
// --reload drops a crashed module so and stays. The point in force before
// is returned, for points that nest.
sigjmp_buf* SetCrashReturn(sigjmp_buf* pPoint);
// The line the last crash that went back said, without "vekhost: ".
const char* LastCrashLine();
// After going back: the plugin calls and module steps the crash left
// unfinished are over, their watchdog deadlines with them.
void ForgetUnfinishedCalls();

#endif
