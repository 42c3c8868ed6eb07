#include "filewatch.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <limits.h>

bool CFileWatch::Start(const std::string& path, std::string& error)
{
    Stop();
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    mName = slash == std::string::npos ? path : path.substr(slash + 1);
    mInotify = inotify_init1(IN_CLOEXEC);
    mStop = eventfd(0, EFD_CLOEXEC);
    if (mInotify < 0 || mStop < 0 ||
        inotify_add_watch(mInotify, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    {
        error = "cannot watch '" + path + "': " + strerror(errno);
        Stop();
        return false;
    }
    mThread = std::thread(&CFileWatch::Wait, this);
    return true;
}

void CFileWatch::Stop()
{
    if (mThread.joinable())
    {
        // An eventfd's counter takes a write until it nears 2^64.
        uint64_t one = 1;
        ssize_t written = write(mStop, &one, sizeof one);
        (void)written;
        mThread.join();
    }
    for (int* fd : {&mInotify, &mStop})
        if (*fd >= 0)
        {
            close(*fd);
            *fd = -1;
        }
}

void CFileWatch::Wait()
{
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    pollfd fds[2] = {{mInotify, POLLIN, 0}, {mStop, POLLIN, 0}};
    for (;;)
    {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        ssize_t length = read(mInotify, buffer, sizeof buffer);
        bool changed = false;
        for (ssize_t at = 0; length > 0 && at < length;)
        {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len && mName == event->name)
                changed = true;
            at += sizeof(inotify_event) + event->len;
        }
        if (changed)
            mpNotify();
    }
}
