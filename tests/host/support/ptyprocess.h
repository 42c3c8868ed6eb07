#ifndef VEKHOST_TEST_PTYPROCESS_H
#define VEKHOST_TEST_PTYPROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

// A program running on a pseudo-terminal, driven like a user at a terminal.
class CPtyProcess
{
public:
    explicit CPtyProcess(const std::vector<std::string>& argv);
    ~CPtyProcess();
    CPtyProcess(const CPtyProcess&) = delete;
    CPtyProcess& operator=(const CPtyProcess&) = delete;

    bool Started() const { return mPid > 0; }
    void Send(const std::string& text);
    // Reads until text appears after what earlier waits consumed; false after
    // the timeout or when the program has closed the terminal.
    bool WaitFor(const std::string& text, int timeoutMs = 20000);
    // Sends the end of input and waits for the exit status.
    int EndInput(int timeoutMs = 20000);
    // Everything the terminal showed so far.
    const std::string& Output() const { return mOutput; }

private:
    bool ReadSome(int timeoutMs);

    pid_t mPid = -1;
    int mMaster = -1;
    std::string mOutput;
    size_t mConsumed = 0;
};

#endif
