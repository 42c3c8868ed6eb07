#ifndef VEKHOST_MODULETHREADS_H
#define VEKHOST_MODULETHREADS_H

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

// The threads that module code started: a module whose thread may still run
// must not be unmapped under it. Threads are told apart by their ids in
// /proc/self/task, read around the calls that run module code (loading,
// the entry function, initialising, dispatching; not drawing, which is the
// renderer's time).
class CModuleThreads
{
public:
    // Before a call of module code.
    void Before();
    // After it: the threads that appeared are who's. When file is given, a
    // module that started one stays mapped from now on, even when the server
    // closes it at once (an entry function that gave no client, a module
    // unused by the resolution).
    void After(const std::string& who, const std::string& file = "");
    // The first module with a thread that still runs, empty when none.
    std::string StillRunning() const;

private:
    std::set<pid_t> mBefore;
    // The process's thread count when mBefore was listed; -1 for none.
    long mBeforeCount = -1;
    std::map<pid_t, std::string> mStarted;
};

#endif
