/*
 * Finds the threads a call started by listing the process's thread ids before and after it and
 * keeping the difference. Before has to run ahead of each After, which compares with the latest
 * snapshot.
 */
#include "modulethreads.h"

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>

namespace
{

std::set<pid_t> ThreadsNow()
{
    std::set<pid_t> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return threads;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            threads.insert((pid_t)atoi(entry->d_name));
    closedir(dir);
    return threads;
}

} // namespace

void CModuleThreads::Before()
{
    mBefore = ThreadsNow();
}

void CModuleThreads::After(const std::string& who, const std::string& file)
{
    bool started = false;
    // A thread already in mStarted keeps its first owner.
    for (pid_t thread : ThreadsNow())
        if (!mBefore.count(thread) && !mStarted.count(thread))
        {
            mStarted[thread] = who;
            started = true;
        }
    // A second reference with the loader's no-delete flag: the handle is
    // kept for good, as is the mapping.
    if (started && !file.empty())
        dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

std::string CModuleThreads::StillRunning() const
{
    std::set<pid_t> now = ThreadsNow();
    // The map is walked by ascending id, so the lowest id still present names the module.
    for (const auto& started : mStarted)
        if (now.count(started.first))
            return started.second;
    return "";
}
