/*
 * Finds this process's children by scanning /proc and comparing each process's parent with our own
 * pid. Process state and parent both come from /proc/PID/stat, and the name from comm. EndChildren
 * builds on these to kill and reap in rounds.
 */
#include "processtree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace
{

// A /proc file's text; empty when the process is gone.
std::string ReadSmallFile(const std::string& path)
{
    char buffer[1024];
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return n > 0 ? std::string(buffer, (size_t)n) : "";
}

// The fields of /proc/PID/stat after the command name, which is in
// parentheses and may itself hold blanks and parentheses: "S 1234 ...", the
// state and the parent.
std::string StatAfterName(const std::string& pid)
{
    std::string stat = ReadSmallFile("/proc/" + pid + "/stat");
    // The last ')' ends the name: "7 (a) b) S 42 ..." yields "S 42 ...".
    size_t close = stat.rfind(')');
    return close == std::string::npos || close + 4 >= stat.size() ? "" : stat.substr(close + 2);
}

pid_t ParentOf(const std::string& pid)
{
    std::string stat = StatAfterName(pid);
    // Offset 2 skips the state letter and its blank, and atol stops after the number. The -1 for a
    // vanished process never equals our pid.
    return stat.size() > 2 ? (pid_t)atol(stat.c_str() + 2) : -1;
}

} // namespace

bool ProcessEnded(pid_t pid)
{
    std::string stat = StatAfterName(std::to_string(pid));
    return stat.empty() || stat[0] == 'Z' || stat[0] == 'X';
}

std::vector<pid_t> OwnChildren()
{
    std::vector<pid_t> children;
    DIR* dir = opendir("/proc");
    if (!dir)
        return children;
    pid_t self = getpid();
    while (struct dirent* entry = readdir(dir))
    {
        char* end;
        long pid = strtol(entry->d_name, &end, 10);
        // Only wholly numeric names are processes, which rules out entries such as "self".
        if (*end == 0 && end != entry->d_name && ParentOf(entry->d_name) == self)
            children.push_back((pid_t)pid);
    }
    closedir(dir);
    return children;
}

std::string ProcessName(pid_t pid)
{
    std::string name = ReadSmallFile("/proc/" + std::to_string(pid) + "/comm");
    name = name.substr(0, name.find('\n'));
    return name.empty() ? "?" : name;
}

std::vector<std::string> EndChildren(const std::set<pid_t>& keep)
{
    std::vector<std::string> names;
    // Each round lists the children again, since killing one may hand its own children to this
    // process.
    for (;;)
    {
        std::vector<pid_t> children;
        for (pid_t pid : OwnChildren())
            if (!keep.count(pid))
                children.push_back(pid);
        if (children.empty())
            break;
        for (pid_t pid : children)
        {
            // The name is taken before the kill, while a running child can still be told from one
            // that had already ended.
            if (!ProcessEnded(pid))
                names.push_back(ProcessName(pid));
            kill(pid, SIGKILL);
        }
        // Reaping removes the children from /proc; otherwise the next round would find them again
        // as zombies.
        for (pid_t pid : children)
            waitpid(pid, nullptr, 0);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
