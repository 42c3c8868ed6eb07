#include "modulethreads.h"

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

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

// A number that changes with the count of the process's threads: the link
// count the kernel gives /proc/self/task (two and one a thread), one stat
// where listing the folder costs a lookup a thread (the renderer alone has
// one a processor). -1 when unread.
long ThreadCount()
{
    struct stat st;
    return stat("/proc/self/task", &st) == 0 ? (long)st.st_nlink : -1;
}

} // namespace

// The host's own threads (the renderer's, the watchdog, the window's) live
// for the run, so while no module has started one, the same count is the
// same threads: the listing is taken again only when the count changed.
void CModuleThreads::Before()
{
    long count = ThreadCount();
    if (count < 0 || count != mBeforeCount || !mStarted.empty())
        mBefore = ThreadsNow();
    mBeforeCount = count;
}

void CModuleThreads::After(const std::string& who, const std::string& file)
{
    long count = ThreadCount();
    if (count >= 0 && count == mBeforeCount && mStarted.empty())
        return;
    std::set<pid_t> now = ThreadsNow();
    bool started = false;
    for (pid_t thread : now)
        if (!mBefore.count(thread) && !mStarted.count(thread))
        {
            mStarted[thread] = who;
            started = true;
        }
    mBefore = now;
    mBeforeCount = count;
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
