#include "signalcleanup.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

namespace
{

// SIGPIPE too: "vekhost validate ... | head" ends it when head does.
const int SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

// Two processes for each check that may run at once (--jobs is at most 64):
// its supervisor and the check's own process.
const int MAX_PROCESSES = 2 * 64;
// How deep removal follows folders a module made in its working folder.
const int MAX_DEPTH = 16;

std::atomic<pid_t> g_Processes[MAX_PROCESSES];

// A path kept for the handler: written whole before it is marked set.
struct CLeftover
{
    char path[PATH_MAX];
    std::atomic<bool> set{false};

    void Keep(const std::string& text)
    {
        set = false;
        if (text.empty() || text.size() >= sizeof path)
            return;
        memcpy(path, text.c_str(), text.size() + 1);
        set = true;
    }
};

CLeftover g_Folder;
CLeftover g_File;

// Removes an entry of folder fd, a folder with what it holds; whether it
// is gone.
bool RemoveEntry(int fd, const char* name, int depth);

// Removes what folder fd holds, then closes it; only system calls, which a
// signal handler may make. A folder read while its entries go may skip
// some: it is read again until a reading removes nothing.
void RemoveContents(int fd, int depth)
{
    char buffer[4096];
    bool removed = true;
    while (removed && lseek(fd, 0, SEEK_SET) == 0)
    {
        removed = false;
        long got;
        while ((got = getdents64(fd, buffer, sizeof buffer)) > 0)
            for (long at = 0; at < got;)
            {
                const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                    removed = RemoveEntry(fd, entry->d_name, depth) || removed;
            }
    }
    close(fd);
}

bool RemoveEntry(int fd, const char* name, int depth)
{
    if (unlinkat(fd, name, 0) == 0)
        return true;
    int inner = depth < MAX_DEPTH ? openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (inner >= 0)
        RemoveContents(inner, depth + 1);
    return unlinkat(fd, name, AT_REMOVEDIR) == 0;
}

void EndChecks()
{
    for (std::atomic<pid_t>& slot : g_Processes)
        if (pid_t pid = slot.load())
        {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
    // A check's process comes to the validator, a subreaper, once its
    // supervisor is gone: the second round waits for it too, so that
    // nothing writes into the folder as it is removed.
    for (int round = 0; round < 2; round++)
        for (std::atomic<pid_t>& slot : g_Processes)
            if (pid_t pid = slot.load())
                while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
                    ;
}

void OnEndingSignal(int sig)
{
    int saved = errno;
    EndChecks();
    if (g_File.set)
        unlink(g_File.path);
    if (g_Folder.set)
    {
        int fd = open(g_Folder.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            RemoveContents(fd, 0);
        rmdir(g_Folder.path);
    }
    errno = saved;
    // The handler was reset on entry: the signal now ends the process.
    raise(sig);
}

} // namespace

void RemoveLeftoversOnSignal()
{
    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : SIGNALS)
        sigaddset(&action.sa_mask, sig);
    for (int sig : SIGNALS)
        sigaction(sig, &action, nullptr);
}

void LeaveSignalsToTheValidator()
{
    for (int sig : SIGNALS)
        signal(sig, SIG_DFL);
}

void SetLeftoverFolder(const std::string& folder)
{
    g_Folder.Keep(folder);
}

void SetLeftoverFile(const std::string& file)
{
    g_File.Keep(file);
}

void NoteCheckProcess(pid_t pid)
{
    for (std::atomic<pid_t>& slot : g_Processes)
    {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid))
            return;
    }
}

void ForgetCheckProcess(pid_t pid)
{
    for (std::atomic<pid_t>& slot : g_Processes)
    {
        pid_t expected = pid;
        if (pid > 0 && slot.compare_exchange_strong(expected, 0))
            return;
    }
}
