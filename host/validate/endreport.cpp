/*
 * Puts signals and wait statuses into words for the messages of checks.
 */
#include "endreport.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>

std::string SignalName(int sig)
{
    const char* abbrev = sigabbrev_np(sig);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

std::string DescribeEnd(int status)
{
    if (WIFEXITED(status))
        return "called exit(" + std::to_string(WEXITSTATUS(status)) + ")";
    // Whatever is not an exit is read as death by a signal, so stopped statuses must not be
    // passed.
    int sig = WTERMSIG(status);
    if (sig == SIGABRT)
        return "aborted (SIGABRT)";
    if (sig == SIGKILL || sig == SIGTERM)
        return "was killed (" + SignalName(sig) + ")";
    return "crashed with " + SignalName(sig);
}
