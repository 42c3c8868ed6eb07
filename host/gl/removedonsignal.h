#ifndef VEKHOST_REMOVEDONSIGNAL_H
#define VEKHOST_REMOVEDONSIGNAL_H

#include <string>

// A temporary file that a signal which ends the process (SIGTERM, SIGHUP,
// SIGINT) removes before the process ends as that signal would end it; a
// signal the process ignores stays ignored. One at a time.
//
// Makes the file from name, a mkostemp template ending in "XXXXXX" that is
// replaced by the file's name: the open descriptor, or -1 with errno.
int CreateRemovedOnSignal(std::string& name);
// The file was renamed or removed: the signals end the process as before.
void ForgetRemovedOnSignal();

#endif
