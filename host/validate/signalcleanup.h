#ifndef VEKHOST_SIGNALCLEANUP_H
#define VEKHOST_SIGNALCLEANUP_H

#include <sys/types.h>

#include <string>

// What the validator leaves behind when SIGTERM, SIGHUP, SIGINT or SIGPIPE
// ends it: nothing. The handler ends the checks' processes (each supervisor
// and its check's process group), removes the private folder and a report
// being written aside, and then ends the validator by the signal, as it
// would have ended without the handler. It only uses what a signal handler
// may: what it needs is noted beforehand in fixed storage.

// Installs the handlers, in the validator's own process.
void RemoveLeftoversOnSignal();
// In a process the validator starts (a check's supervisor): the signals act
// as they would by default again, so that a signal to the whole process
// group cannot remove the folder from under the validator.
void LeaveSignalsToTheValidator();

// The folder (with everything in it) and the file to remove; empty for
// none.
void SetLeftoverFolder(const std::string& folder);
void SetLeftoverFile(const std::string& file);

// A process to kill, and its process group when it leads one; forgotten
// when it has been waited for.
void NoteCheckProcess(pid_t pid);
void ForgetCheckProcess(pid_t pid);

#endif
