#ifndef VEKHOST_TEST_BGPROCESS_H
#define VEKHOST_TEST_BGPROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

// A program left running while the test drives it some other way (a
// window), its standard output and error gathered through pipes.
class CBackgroundProcess
{
public:
    explicit CBackgroundProcess(const std::vector<std::string>& argv);
    ~CBackgroundProcess();
    CBackgroundProcess(const CBackgroundProcess&) = delete;
    CBackgroundProcess& operator=(const CBackgroundProcess&) = delete;

    // Reads until text appears on standard output (or error) after what
    // earlier waits on that stream consumed; false after the timeout or at
    // the end of the output.
    bool WaitForOutput(const std::string& text, int timeoutMs = 20000);
    bool WaitForError(const std::string& text, int timeoutMs = 20000);
    // Sends the program a signal, as kill or Ctrl-C would.
    void Signal(int sig);
    // Waits for the exit status (128 + signal); -1 after the timeout.
    int Wait(int timeoutMs = 20000);
    const std::string& Out() const { return mOut; }
    const std::string& Err() const { return mErr; }

private:
    // Reads what is there, waiting up to timeoutMs; false when both
    // streams have ended.
    bool ReadSome(int timeoutMs);
    bool WaitFor(const std::string& stream, size_t& consumed, const std::string& text, int timeoutMs);

    pid_t mPid = -1;
    int mOutFd = -1;
    int mErrFd = -1;
    std::string mOut;
    std::string mErr;
    size_t mOutConsumed = 0;
    size_t mErrConsumed = 0;
};

#endif
