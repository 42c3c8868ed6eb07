/*
 * Drives a child on a pseudo-terminal: what it shows piles up in mOutput, and mConsumed marks how
 * far successful waits have matched. Reading happens inside WaitFor and EndInput, so Output()
 * grows only during those calls.
 */
#include "ptyprocess.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "monotonic.h"
#include "process.h"

CPtyProcess::CPtyProcess(const std::vector<std::string>& argv)
{
    mPid = forkpty(&mMaster, nullptr, nullptr, nullptr);
    if (mPid == 0)
        ExecOrExit(argv);
}

CPtyProcess::~CPtyProcess()
{
    // A result of 0 means the child still runs. After EndInput has reaped it, mPid is -1 and this
    // is skipped.
    if (mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0)
    {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    if (mMaster >= 0)
        close(mMaster);
}

void CPtyProcess::Send(const std::string& text)
{
    size_t written = 0;
    while (written < text.size())
    {
        ssize_t n = write(mMaster, text.data() + written, text.size() - written);
        if (n <= 0)
            return;
        written += n;
    }
}

bool CPtyProcess::ReadSome(int timeoutMs)
{
    pollfd fd = {mMaster, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    ssize_t n = read(mMaster, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    mOutput.append(buffer, n);
    return true;
}

bool CPtyProcess::WaitFor(const std::string& text, int timeoutMs)
{
    long deadline = DeadlineMs(timeoutMs);
    for (;;)
    {
        // Text that came with an earlier read is searched before waiting. With "ok ok" shown, two
        // waits for "ok" leave mConsumed at 2, then 5.
        size_t found = mOutput.find(text, mConsumed);
        if (found != std::string::npos)
        {
            mConsumed = found + text.size();
            return true;
        }
        long left = deadline - NowMs();
        if (left <= 0 || !ReadSome((int)left))
            return false;
    }
}

int CPtyProcess::EndInput(int timeoutMs)
{
    termios tio;
    // The terminal's own end-of-input character is used, with Ctrl-D as the fallback.
    char eof = tcgetattr(mMaster, &tio) == 0 ? (char)tio.c_cc[VEOF] : '\x04';
    Send(std::string(1, eof));
    long deadline = DeadlineMs(timeoutMs);
    int status = 0;
    while (waitpid(mPid, &status, WNOHANG) == 0)
    {
        if (NowMs() > deadline)
            return -1;
        // Reading on keeps a child that is blocked on a full terminal buffer able to finish.
        ReadSome(50);
    }
    // Picks up output still in the terminal after the exit.
    while (ReadSome(0))
    {
    }
    mPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
