#include "checkrunner.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "stdoutcapture.h"

namespace
{

typedef std::chrono::steady_clock CClock;

void RunHere(const CCheckDef& check, CCheckContext& context)
{
    CStdoutCapture output;
    output.Start();
    context.SetOutput(&output);
    SetCurrentCheck(&context);
    check.run(context);
    SetCurrentCheck(nullptr);
    if (!context.HasVerdict())
        context.Fail("the check ended without a verdict");
}

std::string SignalName(int sig)
{
    const char* abbrev = sigabbrev_np(sig);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

// What ended a child before its verdict, as "crashed with SIGSEGV",
// "aborted (SIGABRT)" or "called exit(3)".
std::string DescribeEnd(int status)
{
    if (WIFEXITED(status))
        return "called exit(" + std::to_string(WEXITSTATUS(status)) + ")";
    int sig = WTERMSIG(status);
    if (sig == SIGABRT)
        return "aborted (SIGABRT)";
    if (sig == SIGKILL || sig == SIGTERM)
        return "was killed (" + SignalName(sig) + ")";
    return "crashed with " + SignalName(sig);
}

int MillisecondsLeft(CClock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CClock::now()).count();
    return left > 0 ? (int)left : 0;
}

// Waits for the child to end until the deadline; false when it is still
// running then.
bool WaitUntil(pid_t pid, CClock::time_point deadline, int& status)
{
    for (;;)
    {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (MillisecondsLeft(deadline) == 0)
            return false;
        usleep(2000);
    }
}

// The child's reports: "S<step>" lines, then one "<status digit><message>".
struct CChildReport
{
    std::string step;
    bool hasVerdict = false;
    ECheckStatus status = CHECK_FAIL;
    std::string message;

    void Take(const std::string& line)
    {
        if (line.empty() || hasVerdict)
            return;
        if (line[0] == 'S')
            step = line.substr(1);
        else if (line[0] >= '0' && line[0] <= '3')
        {
            hasVerdict = true;
            status = (ECheckStatus)(line[0] - '0');
            message = line.substr(1);
        }
    }
};

// Reads the child's reports until it closes its end or the deadline passes;
// false on the deadline.
bool ReadReports(int fd, CClock::time_point deadline, CChildReport& report)
{
    std::string pending;
    char buffer[4096];
    for (;;)
    {
        int left = MillisecondsLeft(deadline);
        if (left == 0)
            return false;
        pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready < 0;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        pending.append(buffer, (size_t)n);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos)
        {
            report.Take(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
}

CCheckResult RunInChild(const CCheckDef& check, const CModuleFiles& files, int timeoutSeconds)
{
    CCheckResult result;
    int fds[2];
    if (pipe(fds) != 0)
    {
        result.message = std::string("cannot make a pipe for the check's process: ") + strerror(errno);
        return result;
    }
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        result.message = std::string("cannot start the check's process: ") + strerror(errno);
        return result;
    }
    if (pid == 0)
    {
        close(fds[0]);
        CCheckContext context(files, fds[1]);
        RunHere(check, context);
        // Nothing after the verdict matters: no destructors, no exit handlers.
        _exit(0);
    }
    close(fds[1]);
    CClock::time_point deadline = CClock::now() + std::chrono::seconds(timeoutSeconds);
    CChildReport report;
    int status = 0;
    bool inTime = ReadReports(fds[0], deadline, report) && WaitUntil(pid, deadline, status);
    close(fds[0]);
    if (!inTime)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (report.hasVerdict)
    {
        result.status = report.status;
        result.message = report.message;
    }
    else if (!inTime)
        result.message = "timed out after " + std::to_string(timeoutSeconds) + " s in " + report.step;
    else
        result.message = DescribeEnd(status) + " in " + report.step;
    return result;
}

} // namespace

CCheckResult RunCheck(const CCheckDef& check, const CModuleFiles& files, int timeoutSeconds, bool inProcess)
{
    CClock::time_point start = CClock::now();
    CCheckResult result;
    if (inProcess)
    {
        CCheckContext context(files, -1);
        RunHere(check, context);
        result.status = context.Status();
        result.message = context.Message();
    }
    else
        result = RunInChild(check, files, timeoutSeconds);
    result.name = check.name;
    result.seconds = std::chrono::duration<double>(CClock::now() - start).count();
    return result;
}
