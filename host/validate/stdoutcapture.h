#ifndef VEKHOST_STDOUTCAPTURE_H
#define VEKHOST_STDOUTCAPTURE_H

#include <string>

// The most of standard output a check keeps: the file it goes to is capped
// at this size (RLIMIT_FSIZE), and what is read of it too.
const unsigned long STDOUT_CAPTURE_LIMIT = 4ul << 20;

// Standard output sent to an unnamed temporary file while a check runs, so
// that a module's output never mixes with the report, and so that what a
// module writes outside the host's console can be told apart (the console
// notes the file positions it wrote between).
class CStdoutCapture
{
public:
    // fd is standard output, or standard error for a capture of that.
    explicit CStdoutCapture(int fd = 1) : mFd(fd) {}
    CStdoutCapture(const CStdoutCapture&) = delete;
    CStdoutCapture& operator=(const CStdoutCapture&) = delete;
    ~CStdoutCapture();

    bool Start();
    // Everything written so far, up to the limit.
    std::string Text() const;
    // Whether the output reached the limit, and so was cut.
    bool Cut() const;

private:
    int mFd;
    int mFile = -1;
    int mSaved = -1;
};

#endif
