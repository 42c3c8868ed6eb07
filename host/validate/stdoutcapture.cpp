/*
 * Points a descriptor at a temporary file and reads back what was written there. Start keeps a
 * duplicate of the old descriptor, which the destructor puts back. Both flush stdio before
 * switching, so that buffered text lands on the side it was written for.
 */
#include "stdoutcapture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

int OpenTemporary()
{
    const char* dir = getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vekhost-validate-out-XXXXXX";
    int fd = mkstemp(&name[0]);
    // The name goes at once; the open descriptor keeps the file alive until it is closed.
    if (fd >= 0)
        unlink(name.c_str());
    return fd;
}

} // namespace

CStdoutCapture::~CStdoutCapture()
{
    if (mFile < 0)
        return;
    fflush(stdout);
    fflush(stderr);
    dup2(mSaved, mFd);
    close(mSaved);
    close(mFile);
}

bool CStdoutCapture::Start()
{
    fflush(stdout);
    fflush(stderr);
    mFile = OpenTemporary();
    if (mFile < 0)
        return false;
    mSaved = dup(mFd);
    dup2(mFile, mFd);
    return true;
}

std::string CStdoutCapture::Text() const
{
    fflush(stdout);
    fflush(stderr);
    std::string text;
    if (mFile < 0)
        return text;
    char buffer[4096];
    off_t at = 0;
    ssize_t n;
    // pread uses its own offset, so reading does not move the position the writers share.
    while (text.size() < STDOUT_CAPTURE_LIMIT && (n = pread(mFile, buffer, sizeof buffer, at)) > 0)
    {
        text.append(buffer, (size_t)n);
        at += n;
    }
    return text;
}

bool CStdoutCapture::Cut() const
{
    fflush(stdout);
    struct stat st;
    return mFile >= 0 && fstat(mFile, &st) == 0 && (unsigned long)st.st_size >= STDOUT_CAPTURE_LIMIT;
}
