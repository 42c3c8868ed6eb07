#include "removedonsignal.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace
{

const int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
const int SIGNAL_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];

// Set and cleared with the signals blocked, read by the handler only.
char* g_pName = nullptr;
struct sigaction g_previous[SIGNAL_COUNT];
bool g_installed[SIGNAL_COUNT];

void Restore(int index)
{
    if (g_installed[index])
        sigaction(ENDING_SIGNALS[index], &g_previous[index], nullptr);
    g_installed[index] = false;
}

// The signal stays blocked while this runs: raised again, it is taken by
// the handler that was there before (or ends the process) once this returns.
void OnEndingSignal(int sig)
{
    if (g_pName)
        unlink(g_pName);
    for (int i = 0; i < SIGNAL_COUNT; i++)
        if (ENDING_SIGNALS[i] == sig)
            Restore(i);
    raise(sig);
}

sigset_t EndingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ENDING_SIGNALS)
        sigaddset(&set, sig);
    return set;
}

} // namespace

int CreateRemovedOnSignal(std::string& name)
{
    sigset_t set = EndingSignals(), before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    int fd = mkostemp(&name[0], O_CLOEXEC);
    int error = errno;
    if (fd >= 0)
        g_pName = strdup(name.c_str());
    for (int i = 0; fd >= 0 && i < SIGNAL_COUNT; i++)
    {
        struct sigaction action = {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        g_installed[i] = sigaction(ENDING_SIGNALS[i], nullptr, &g_previous[i]) == 0 &&
                         g_previous[i].sa_handler != SIG_IGN && sigaction(ENDING_SIGNALS[i], &action, nullptr) == 0;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return fd;
}

void ForgetRemovedOnSignal()
{
    sigset_t set = EndingSignals(), before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    for (int i = 0; i < SIGNAL_COUNT; i++)
        Restore(i);
    free(g_pName);
    g_pName = nullptr;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
