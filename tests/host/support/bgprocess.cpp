/*
 * Starts a program with its output and error on pipes, gathers what it writes and reaps it. The
 * pipes are drained only in ReadSome, which the text waits and Wait call in short slices, so mOut
 * and mErr grow only while a caller waits. A positive mPid means a child not yet reaped; a
 * descriptor of -1 means a stream that is not open.
 */
#include "bgprocess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "monotonic.h"
#include "process.h"

CBackgroundProcess::CBackgroundProcess(const std::vector<std::string>& argv)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return;
    mPid = fork();
    if (mPid == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        ExecOrExit(argv);
    }
    // While the parent held its own write ends, read would never report the end of a stream.
    close(out[1]);
    close(err[1]);
    mOutFd = out[0];
    mErrFd = err[0];
}

CBackgroundProcess::~CBackgroundProcess()
{
    if (mPid > 0)
    {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    for (int fd : {mOutFd, mErrFd})
        if (fd >= 0)
            close(fd);
}

bool CBackgroundProcess::ReadSome(int timeoutMs)
{
    // poll ignores negative descriptors, so an ended stream can keep its slot.
    pollfd fds[2] = {{mOutFd, POLLIN, 0}, {mErrFd, POLLIN, 0}};
    if (mOutFd < 0 && mErrFd < 0)
        return false;
    if (poll(fds, 2, timeoutMs) <= 0)
        return true;
    int* ends[2] = {&mOutFd, &mErrFd};
    std::string* texts[2] = {&mOut, &mErr};
    for (int i = 0; i < 2; i++)
    {
        if (!fds[i].revents)
            continue;
        char buffer[4096];
        ssize_t n = read(*ends[i], buffer, sizeof buffer);
        if (n > 0)
            texts[i]->append(buffer, n);
        else
        {
            close(*ends[i]);
            *ends[i] = -1;
        }
    }
    return true;
}

bool CBackgroundProcess::WaitFor(const std::string& stream, size_t& consumed, const std::string& text, int timeoutMs)
{
    long deadline = DeadlineMs(timeoutMs);
    for (;;)
    {
        // stream is mOut or mErr itself, so it grows with ReadSome; searching before the time
        // check lets the last read still count. A 5-byte match at 12 moves consumed to 17.
        size_t found = stream.find(text, consumed);
        if (found != std::string::npos)
        {
            consumed = found + text.size();
            return true;
        }
        long left = deadline - NowMs();
        if (left <= 0 || !ReadSome((int)(left < 100 ? left : 100)))
            return false;
    }
}

bool CBackgroundProcess::WaitForOutput(const std::string& text, int timeoutMs)
{
    return WaitFor(mOut, mOutConsumed, text, timeoutMs);
}

bool CBackgroundProcess::WaitForError(const std::string& text, int timeoutMs)
{
    return WaitFor(mErr, mErrConsumed, text, timeoutMs);
}

void CBackgroundProcess::Signal(int sig)
{
    if (mPid > 0)
        kill(mPid, sig);
}

int CBackgroundProcess::Wait(int timeoutMs)
{
    long deadline = DeadlineMs(timeoutMs);
    int status = 0;
    while (mPid > 0 && waitpid(mPid, &status, WNOHANG) == 0)
    {
        if (NowMs() > deadline)
            return -1;
        // Draining here keeps a child from blocking on a full pipe and never exiting.
        ReadSome(50);
    }
    // The streams end once the program's last writer has gone.
    while ((mOutFd >= 0 || mErrFd >= 0) && NowMs() < deadline + 5000)
        ReadSome(50);
    // A reaped pid can be reused, so Signal and the destructor must no longer act on it.
    mPid = -1;
    // Death by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
