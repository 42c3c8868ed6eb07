#include "filewatch.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <limits.h>

#include "services/terminaltext.h"

namespace
{

// A written file is seen when its writer closes it, a replaced one when a
// new one is renamed over it: never half-way through a write. The folder
// itself going (deleted, or renamed away) ends its watch.
const uint32_t FILE_EVENTS = IN_CLOSE_WRITE | IN_MOVED_TO;
const uint32_t FOLDER_GONE = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

// How often a folder that went away is looked for again.
const int REARM_POLL_MS = 250;

} // namespace

bool CFileWatch::Start(const std::string& path, std::string& error)
{
    Stop();
    size_t slash = path.rfind('/');
    mFolder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    mName = slash == std::string::npos ? path : path.substr(slash + 1);
    mInotify = inotify_init1(IN_CLOEXEC);
    mStop = eventfd(0, EFD_CLOEXEC);
    if (mInotify < 0 || mStop < 0 || !Arm())
    {
        error = "cannot watch '" + path + "': " + strerror(errno);
        Stop();
        return false;
    }
    mThread = std::thread(&CFileWatch::Wait, this);
    return true;
}

bool CFileWatch::Arm()
{
    mWatch = inotify_add_watch(mInotify, mFolder.c_str(), FILE_EVENTS | FOLDER_GONE);
    return mWatch >= 0;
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
    mWatch = -1;
}

bool CFileWatch::ReadEvents(bool& changed)
{
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    ssize_t length = read(mInotify, buffer, sizeof buffer);
    bool gone = false;
    for (ssize_t at = 0; length > 0 && at < length;)
    {
        const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->wd == mWatch && (event->mask & FOLDER_GONE))
            gone = true;
        else if (event->len && mName == event->name && (event->mask & FILE_EVENTS))
            changed = true;
        at += sizeof(inotify_event) + event->len;
    }
    return !gone;
}

void CFileWatch::Wait()
{
    pollfd fds[2] = {{mInotify, POLLIN, 0}, {mStop, POLLIN, 0}};
    bool armed = true;
    for (;;)
    {
        if (poll(fds, 2, armed ? -1 : REARM_POLL_MS) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (!armed)
        {
            // The folder came back (made anew, or renamed back): what is in
            // it now is the file to show.
            if ((armed = Arm()))
            {
                PrintfTerminalText(stderr, "vekhost: the folder '%s' is back; watching '%s' again\n", mFolder.c_str(),
                                   mName.c_str());
                mpNotify();
            }
            continue;
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        bool changed = false;
        if (!ReadEvents(changed))
        {
            inotify_rm_watch(mInotify, mWatch);
            mWatch = -1;
            armed = false;
            PrintfTerminalText(stderr, "vekhost: the folder '%s' was removed or renamed; watching for it to come back\n",
                               mFolder.c_str());
        }
        if (changed)
            mpNotify();
    }
}
