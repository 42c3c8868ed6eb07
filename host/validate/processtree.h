#ifndef VEKHOST_PROCESSTREE_H
#define VEKHOST_PROCESSTREE_H

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

// The processes whose parent is this process, as /proc lists them.
std::vector<pid_t> OwnChildren();

// A process's command name ("comm"), or "?" when it is gone.
std::string ProcessName(pid_t pid);

// Whether the process ended and only waits to be reaped (or is gone).
bool ProcessEnded(pid_t pid);

// Kills and reaps every child of this process outside keep, and the children
// they leave (which a subreaper inherits), until none is left; the names of
// those that were still running, sorted and each once.
std::vector<std::string> EndChildren(const std::set<pid_t>& keep);

#endif
