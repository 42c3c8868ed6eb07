/*
 * Keeps descriptors 0 to 2 occupied and remembers why standard output failed.
 * ReserveStandardStreams has to run before other files are opened and CheckStandardOutputAfter
 * once a plugin call ends. FinishStandardOutput turns what they and NoteStandardOutputError kept
 * into the message and the exit status.
 */
#include "standardoutput.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "terminaltext.h"

namespace
{

int g_firstError = 0;
std::string g_closedBy;

bool IsOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Standard output's placeholder is opened for reading, so that writes to
// it fail as they did on the closed stream; the others' only hold the
// number.
void PutPlaceholder(int fd)
{
    // open takes the lowest free number, which may be fd itself; then nothing needs duplicating,
    // and closing it would free the number again.
    int placeholder = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    if (placeholder >= 0 && placeholder != fd)
    {
        dup2(placeholder, fd);
        close(placeholder);
    }
}

} // namespace

void ReserveStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++)
        if (!IsOpen(fd))
        {
            PutPlaceholder(fd);
            // Kept as a reason only: if nothing is written, ferror stays clear and the status is
            // unchanged.
            if (fd == STDOUT_FILENO)
                g_firstError = EBADF;
        }
}

void CheckStandardOutputAfter(const char* who, const char* what)
{
    if (IsOpen(STDOUT_FILENO))
        return;
    PutPlaceholder(STDOUT_FILENO);
    if (g_closedBy.empty())
        g_closedBy = std::string(who) + " closed it in " + what;
}

void NoteStandardOutputError(int error)
{
    if (!g_firstError)
        g_firstError = error;
}

int FinishStandardOutput(int status)
{
    if (fflush(stdout) != 0)
        NoteStandardOutputError(errno);
    if (!ferror(stdout) && g_closedBy.empty())
        return status;
    // The plugin that closed the stream outranks the errno value.
    std::string reason = !g_closedBy.empty() ? g_closedBy : g_firstError ? strerror(g_firstError) : "";
    PrintfTerminalText(stderr, "vekhost: cannot write to standard output%s%s\n", reason.empty() ? "" : ": ",
                       reason.c_str());
    return status ? status : 1;
}
