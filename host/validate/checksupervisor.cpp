#include "checksupervisor.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "endreport.h"
#include "processtree.h"
#include "projectkeypages.h"
#include "sanitizerrun.h"
#include "services/plugincall.h"
#include "stdoutcapture.h"

namespace
{

typedef std::chrono::steady_clock CClock;

// How often the child is looked at when the kernel gives no process
// descriptor to wait on.
const int POLL_MS = 5;

int MillisecondsLeft(CClock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CClock::now()).count();
    return left > 0 ? (int)left : 0;
}

void SendLine(int fd, const std::string& line)
{
    std::string text = line + '\n';
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0)
    {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= (size_t)n;
    }
}

// What the child told, and what the supervisor makes of its end.
struct CChildState
{
    CClock::time_point deadline;
    int timeoutSeconds = 0;
    std::string step;
    bool hasVerdict = false;
    ECheckStatus status = CHECK_FAIL;
    std::string message;
    bool done = false;
    std::string pending;
    // What the sanitizer reported of the child, when it did.
    std::string sanitizerMessage;

    void Take(const std::string& line)
    {
        if (line.empty())
            return;
        char kind = line[0];
        // The child sends its steps and budgets to the validator too.
        if (kind == 'S')
            step = line.substr(1);
        else if (kind == 'B')
            deadline = CClock::now() + std::chrono::seconds(timeoutSeconds);
        else if (kind == 'D')
            done = true;
        // The last verdict stands: the child sends a second one only to
        // fail a check whose code an exception ended.
        else if (kind >= '0' && kind <= '3')
        {
            hasVerdict = true;
            status = (ECheckStatus)(kind - '0');
            message = line.substr(1);
        }
    }

    // Reads what is there; false at the end of the pipe or on an error.
    bool ReadFrom(int fd)
    {
        char buffer[4096];
        for (;;)
        {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno == EAGAIN;
            if (n == 0)
                return false;
            pending.append(buffer, (size_t)n);
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos)
            {
                Take(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
    }
};

[[noreturn]] void RunChild(const CCheckDef& check, const CModuleFiles& files, const CRunSettings& settings,
                           pid_t supervisor, int reportFd, int stepFd)
{
    // The check ends with its supervisor, whatever ends that.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != supervisor)
        _exit(1);
    setpgid(0, 0);
    std::string folder = WorkFolder(files, supervisor);
    if (mkdir(folder.c_str(), 0700) != 0 || chdir(folder.c_str()) != 0)
        _exit(1);
    // A module that floods standard output fills a capped file, not the disk
    // or the validator's memory; its writes fail past the cap.
    struct rlimit cap = {STDOUT_CAPTURE_LIMIT, STDOUT_CAPTURE_LIMIT};
    setrlimit(RLIMIT_FSIZE, &cap);
    signal(SIGXFSZ, SIG_IGN);
    NameWritesIntoProjectKeys();
    CCheckContext context(files, settings, reportFd, stepFd);
    RunCheckBody(check, context);
    context.Done();
    // Nothing after the end matters: no destructors, no exit handlers.
    _exit(0);
}

// Waits for the child to end or the time limit to pass, reading its
// reports meanwhile; false when the limit passed (the child is then ended).
bool Follow(pid_t child, int fd, CChildState& state, int& status)
{
    int pidfd = (int)syscall(SYS_pidfd_open, child, 0);
    bool pipeOpen = true;
    bool inTime = true;
    for (;;)
    {
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        int left = MillisecondsLeft(state.deadline);
        if (left == 0)
        {
            inTime = false;
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        pollfd p[2] = {{pipeOpen ? fd : -1, POLLIN, 0}, {pidfd, POLLIN, 0}};
        int wait = pidfd >= 0 ? left : std::min(left, POLL_MS);
        if (poll(p, 2, wait) > 0 && (p[0].revents & (POLLIN | POLLHUP)))
            pipeOpen = state.ReadFrom(fd);
    }
    // What the child wrote before its end; descendants may hold the pipe
    // open, so only what is there now.
    state.ReadFrom(fd);
    if (pidfd >= 0)
        close(pidfd);
    return inTime;
}

std::string Plural(size_t n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

CCheckResult Verdict(const CChildState& state, bool inTime, int status, const std::vector<std::string>& left,
                     int timeoutSeconds)
{
    CCheckResult result;
    bool normalEnd = state.done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!inTime)
    {
        result.reason = "timeout";
        result.message = "timed out after " + std::to_string(timeoutSeconds) + " s in " + state.step;
    }
    else if (!normalEnd)
    {
        result.reason = "crash";
        if (state.sanitizerMessage.empty())
            result.message = DescribeEnd(status) + " in " + state.step;
        else
            result.message = state.sanitizerMessage;
    }
    else if (!left.empty() && state.status != CHECK_FAIL)
    {
        std::vector<std::string> quoted;
        for (const std::string& name : left)
            quoted.push_back("'" + name + "'");
        result.message = "left " + Plural(left.size(), "process", "processes") + " running after the check (" +
                         Joined(quoted, ", ") +
                         "): wait for every process it starts (waitpid), or end it, before the call returns";
    }
    else
    {
        result.status = state.status;
        result.message = state.message;
    }
    return result;
}

} // namespace

std::string SanitizerReportPrefix(const CModuleFiles& files)
{
    return files.dataFolder + "/asan";
}

std::string KeptReportName(const CModuleFiles& files, const CCheckDef& check)
{
    std::string name = files.modulePath.substr(files.modulePath.rfind('/') + 1);
    return name.substr(0, name.rfind(".so")) + "." + check.name + ".asan.txt";
}

std::string WorkFolder(const CModuleFiles& files, pid_t supervisor)
{
    return files.dataFolder + "/check-" + std::to_string(supervisor);
}

void RemoveWorkFolder(const std::string& folder)
{
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (struct dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        closedir(dir);
    }
    rmdir(folder.c_str());
}

void RunCheckBody(const CCheckDef& check, CCheckContext& context)
{
    CStdoutCapture output;
    output.Start();
    context.SetOutput(&output);
    SetCurrentCheck(&context);
    try
    {
        check.run(context);
    }
    catch (...)
    {
        // An exception out of the plugin's code would end the check's process
        // through terminate: the check fails instead, in the step it ran.
        std::string what = CurrentExceptionWhat();
        context.FailOverVerdict("threw " + CurrentExceptionType() + (what.empty() ? "" : " (\"" + what + "\")") +
                                " in " + context.StepThrownIn() +
                                ": catch exceptions inside the plugin; one that leaves its code ends most hosts");
    }
    SetCurrentCheck(nullptr);
    if (!context.HasVerdict())
        context.Fail("the check ended without a verdict");
}

void SuperviseCheck(const CCheckDef& check, const CModuleFiles& files, const CRunSettings& settings, int reportFd)
{
    // What the check leaves running becomes this process's child.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int fds[2];
    pid_t self = getpid();
    pid_t child = pipe(fds) == 0 ? fork() : -1;
    if (child < 0)
    {
        SendLine(reportFd, std::string("R1check\tcannot start the check's process: ") + strerror(errno));
        _exit(0);
    }
    if (child == 0)
    {
        close(fds[0]);
        RunChild(check, files, settings, self, fds[1], reportFd);
    }
    close(fds[1]);
    setpgid(child, child);
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    SendLine(reportFd, "C" + std::to_string(child));
    CChildState state;
    state.timeoutSeconds = settings.timeoutSeconds;
    state.deadline = CClock::now() + std::chrono::seconds(settings.timeoutSeconds);
    int status = 0;
    bool inTime = Follow(child, fds[0], state, status);
    std::vector<std::string> left = EndChildren({});
    RemoveWorkFolder(WorkFolder(files, self));
    if (settings.sanitize)
        SanitizerReport(SanitizerReportPrefix(files), child, files.loadPath, state.step, KeptReportName(files, check),
                        state.sanitizerMessage);
    CCheckResult result = Verdict(state, inTime, status, left, settings.timeoutSeconds);
    SendLine(reportFd, "R" + std::string(1, (char)('0' + result.status)) + result.reason + "\t" + result.message);
    _exit(0);
}
