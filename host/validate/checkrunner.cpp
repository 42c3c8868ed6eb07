/*
 * Runs a check either in this process or under a forked supervisor that reports through a pipe.
 * Start forks, Read gathers lines and hands them to Take, and Finish reaps the supervisor and
 * makes up a failure if no verdict came. Finish waits for the supervisor, so it belongs after Read
 * has returned true or Overdue has. The set of live supervisors is shared by the running checks,
 * so that cleaning up after one spares the others.
 */
#include "checkrunner.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "checksupervisor.h"
#include "endreport.h"
#include "processtree.h"
#include "signalcleanup.h"

namespace
{

// How long past its limit a supervisor may stay silent before it is ended.
const double GRACE_SECONDS = 5;

// The supervisors running, which this process keeps when it ends the
// orphans a killed supervisor left.
std::set<pid_t> g_Supervisors;

// A steady clock keeps limits and durations right when the system time is changed.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match forever.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

} // namespace

// The load path goes first: if it lies inside the data folder, the other order would break it up
// before it could match.
std::string WithoutPrivatePaths(std::string text, const CModuleFiles& files)
{
    Replace(text, files.loadPath, files.modulePath);
    Replace(text, files.dataFolder, "<private folder>");
    return text;
}

CCheckResult RunCheckHere(const CCheckDef& check, const CModuleFiles& files, const CRunSettings& settings)
{
    double start = Now();
    CCheckContext context(files, settings, -1);
    RunCheckBody(check, context);
    CCheckResult result;
    result.name = check.name;
    result.status = context.Status();
    result.message = WithoutPrivatePaths(context.Message(), files);
    result.seconds = Now() - start;
    return result;
}

// The check and the files are kept by reference and must outlive this object; the settings are
// copied.
CRunningCheck::CRunningCheck(const CCheckDef& check, const CModuleFiles& files, const CRunSettings& settings)
    : mCheck(check), mFiles(files), mSettings(settings)
{
}

CRunningCheck::~CRunningCheck()
{
    if (mFd >= 0)
        close(mFd);
}

bool CRunningCheck::Start(const std::vector<int>& closeInChild)
{
    mStart = mLastHeard = Now();
    int fds[2];
    if (pipe(fds) != 0)
    {
        mResult.message = std::string("cannot make a pipe for the check's process: ") + strerror(errno);
        return false;
    }
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        mResult.message = std::string("cannot start the check's process: ") + strerror(errno);
        return false;
    }
    // Only the child enters here, and it must not return from SuperviseCheck, since what follows
    // is the parent's work.
    if (pid == 0)
    {
        LeaveSignalsToTheValidator();
        for (int fd : closeInChild)
            close(fd);
        close(fds[0]);
        SuperviseCheck(mCheck, mFiles, mSettings, fds[1]);
    }
    // While the parent held the write end, read would never see the end of the pipe after the
    // supervisor's death.
    close(fds[1]);
    mSupervisor = pid;
    mFd = fds[0];
    g_Supervisors.insert(pid);
    NoteCheckProcess(pid);
    return true;
}

// The first letter gives the kind: C a child's process id, S the current step, B a sign of life, R
// the verdict.
void CRunningCheck::Take(const std::string& line)
{
    if (line.empty())
        return;
    if (line[0] == 'C')
    {
        mChild = (pid_t)atol(line.c_str() + 1);
        NoteCheckProcess(mChild);
    }
    else if (line[0] == 'S')
        mStep = line.substr(1);
    else if (line[0] == 'B')
        mLastHeard = Now();
    else if (line[0] == 'R' && line.size() > 1)
    {
        // For "R1crash", a tab and a message, the tab is at 7: status 1 is CHECK_FAIL and the five
        // characters from 2 give "crash".
        size_t tab = line.find('\t');
        mbHasResult = true;
        mResult.status = (ECheckStatus)(line[1] - '0');
        mResult.reason = line.substr(2, tab == std::string::npos ? std::string::npos : tab - 2);
        mResult.message = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
}

bool CRunningCheck::Read()
{
    char buffer[4096];
    ssize_t n = read(mFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
        return false;
    if (n <= 0)
        return true;
    mPending.append(buffer, (size_t)n);
    size_t end;
    // A read may end in mid-line; the rest stays in mPending until its newline arrives.
    while ((end = mPending.find('\n')) != std::string::npos)
    {
        Take(mPending.substr(0, end));
        mPending.erase(0, end + 1);
    }
    return mbHasResult;
}

// The silence counts from the last B line, or from Start if none came: a limit of 30 s makes it
// overdue after 35.
bool CRunningCheck::Overdue() const
{
    return Now() - mLastHeard > mSettings.timeoutSeconds + GRACE_SECONDS;
}

void CRunningCheck::FailUnfinished(const char* reason, const std::string& message)
{
    // The check's child ends with its supervisor; what it left running
    // comes to this process, a subreaper too.
    if (mChild > 0)
        kill(-mChild, SIGKILL);
    // Finish has already taken this check's supervisor out of the set, so the set names only those
    // of other checks.
    EndChildren(g_Supervisors);
    RemoveWorkFolder(WorkFolder(mFiles, mSupervisor));
    mResult.status = CHECK_FAIL;
    mResult.reason = reason;
    mResult.message = message;
}

CCheckResult CRunningCheck::Finish()
{
    // After a failed Start there is nothing to reap, and the message set there is returned with
    // the default CHECK_FAIL.
    if (mSupervisor > 0)
    {
        // Without the kill, waitpid could block on a supervisor that hangs.
        if (!mbHasResult && Overdue())
            kill(mSupervisor, SIGKILL);
        int status = 0;
        waitpid(mSupervisor, &status, 0);
        g_Supervisors.erase(mSupervisor);
        // Nothing is read in between, so a supervisor killed above as overdue is still overdue
        // here and counts as a timeout, not a crash.
        if (!mbHasResult && Overdue())
            FailUnfinished("timeout", "timed out after " + std::to_string(mSettings.timeoutSeconds) + " s in " + mStep);
        else if (!mbHasResult)
            FailUnfinished("crash", "killed its parent, the validator's process that runs the check (it " +
                                        DescribeEnd(status) + "), in " + mStep +
                                        ": a plugin never signals or ends the host's process");
    }
    ForgetCheckProcess(mSupervisor);
    ForgetCheckProcess(mChild);
    mResult.name = mCheck.name;
    mResult.message = WithoutPrivatePaths(mResult.message, mFiles);
    mResult.seconds = Now() - mStart;
    return mResult;
}
