#ifndef VEKHOST_STANDARDOUTPUT_H
#define VEKHOST_STANDARDOUTPUT_H

#include <string>

// Output that cannot be written is an error of the run, not a silent loss:
// whether standard output was closed before vekhost started, full, or
// closed by a plugin.

// Puts a placeholder on each standard stream that is closed, so that no
// file opened later takes its number and receives the console; writes to
// a closed standard output still fail, and are reported at the end.
void ReserveStandardStreams();

// After a plugin call: a standard output the plugin closed gets the
// placeholder back (the first such plugin is named at the end).
void CheckStandardOutputAfter(const char* who, const char* what);

// Keeps the reason of a failed flush of standard output, for the end.
void NoteStandardOutputError(int error);

// Flushes standard output; when that or an earlier write failed, says so in
// one line on standard error and gives status 1 (or the run's own failing
// status).
int FinishStandardOutput(int status);

#endif
