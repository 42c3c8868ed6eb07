#include "modulethreads.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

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

// How many threads the process has: the 20th field of /proc/self/stat, a
// read of one short line where listing /proc/self/task costs one lookup a
// thread (the renderer alone has one a processor). -1 when unread.
long ThreadCount()
{
    char line[1024];
    int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t size = read(fd, line, sizeof line - 1);
    close(fd);
    if (size <= 0)
        return -1;
    line[size] = 0;
    // The command name, in parentheses, may hold anything: the fields
    // after it start at its last ')' with the third.
    const char* field = strrchr(line, ')');
    for (int n = 2; field && n < 20; n++)
        field = strchr(field + 1, ' ');
    return field ? strtol(field + 1, nullptr, 10) : -1;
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
    for (const auto& started : mStarted)
        if (now.count(started.first))
            return started.second;
    return "";
}
