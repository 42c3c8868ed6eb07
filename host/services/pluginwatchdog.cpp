#include "pluginwatchdog.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>

#include "plugincall.h"

namespace
{

typedef std::chrono::steady_clock CClock;

long long Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(CClock::now().time_since_epoch()).count();
}

// One deadline for the running calls, kept by a thread of its own: the
// thread that runs the plugin is the one that never comes back.
struct CWatchdog
{
    std::mutex lock;
    std::condition_variable changed;
    int limits[2] = {0, 0};
    bool started = false;
    bool stopping = false;
    // A thread of the C library's, whose start allocates nothing: a child
    // that a library forks (SDL's D-Bus starts one) holds no block of it.
    pthread_t thread;
    bool armed = false;
    long long deadline = 0;
    int seconds = 0;
    // When the thread wakes of itself, 0 when it waits to be told: a call
    // armed with a later deadline needs no wake-up (the thread finds it at
    // that time and waits on), so the calls of a short plugin entry cost
    // no switch to the thread and back.
    long long wakesAt = 0;
};

CWatchdog& Watchdog()
{
    static CWatchdog* s_pWatchdog = new CWatchdog;
    return *s_pWatchdog;
}

void Put(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

// Standard output is flushed unless the plugin's thread holds it (it may
// be printing in its loop): then what it holds is lost rather than the line.
[[noreturn]] void Fire(int seconds)
{
    if (ftrylockfile(stdout) == 0)
    {
        fflush_unlocked(stdout);
        funlockfile(stdout);
    }
    const char* who;
    const char* what;
    RunningPluginCall(who, what);
    char limit[64];
    snprintf(limit, sizeof limit, " in %d second%s; ", seconds, seconds == 1 ? "" : "s");
    Put("vekhost: ");
    Put(who);
    Put(" did not return from ");
    Put(what);
    Put(limit);
    Put("ending the run (--timeout sets the limit)\n");
    _exit(1);
}

void* Watch(void*)
{
    CWatchdog& w = Watchdog();
    std::unique_lock<std::mutex> hold(w.lock);
    while (!w.stopping)
    {
        if (!w.armed)
        {
            w.wakesAt = 0;
            w.changed.wait(hold);
            continue;
        }
        w.wakesAt = w.deadline;
        CClock::time_point due{std::chrono::nanoseconds(w.deadline)};
        if (w.changed.wait_until(hold, due) == std::cv_status::timeout && w.armed && Now() >= w.deadline)
            Fire(w.seconds);
    }
    return nullptr;
}

} // namespace

void SetPluginEntryLimits(int callSeconds, int drawSeconds)
{
    CWatchdog& w = Watchdog();
    std::lock_guard<std::mutex> hold(w.lock);
    w.limits[ENTRY_CALL] = callSeconds;
    w.limits[ENTRY_DRAW] = drawSeconds;
    if (w.started || (callSeconds <= 0 && drawSeconds <= 0))
        return;
    w.started = pthread_create(&w.thread, nullptr, Watch, nullptr) == 0;
}

void StopPluginWatchdog()
{
    CWatchdog& w = Watchdog();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.stopping = true;
        w.changed.notify_one();
    }
    if (w.started)
        pthread_join(w.thread, nullptr);
    w.started = false;
}

void DisarmPluginWatchdog()
{
    CWatchdog& w = Watchdog();
    std::lock_guard<std::mutex> hold(w.lock);
    w.armed = false;
}

void CWatchedCall::Arm(EPluginEntryKind kind)
{
    CWatchdog& w = Watchdog();
    std::lock_guard<std::mutex> hold(w.lock);
    int seconds = w.limits[kind];
    if (!w.started || seconds <= 0)
        return;
    mbArmed = true;
    mbPreviousArmed = w.armed;
    mPreviousDeadline = w.deadline;
    mPreviousSeconds = w.seconds;
    long long deadline = Now() + seconds * 1000000000LL;
    if (w.armed && w.deadline <= deadline)
        return;
    w.armed = true;
    w.deadline = deadline;
    w.seconds = seconds;
    if (w.wakesAt == 0 || deadline < w.wakesAt)
        w.changed.notify_one();
}

void CWatchedCall::End()
{
    if (!mbArmed)
        return;
    mbArmed = false;
    CWatchdog& w = Watchdog();
    std::lock_guard<std::mutex> hold(w.lock);
    // The thread wakes at the deadline it waits for and finds this one.
    w.armed = mbPreviousArmed;
    w.deadline = mPreviousDeadline;
    w.seconds = mPreviousSeconds;
}

CWatchdogPause::CWatchdogPause()
{
    CWatchdog& w = Watchdog();
    std::lock_guard<std::mutex> hold(w.lock);
    if (!w.armed)
        return;
    mbPaused = true;
    mRemaining = w.deadline - Now();
    w.armed = false;
}

CWatchdogPause::~CWatchdogPause()
{
    if (!mbPaused)
        return;
    CWatchdog& w = Watchdog();
    std::lock_guard<std::mutex> hold(w.lock);
    w.armed = true;
    w.deadline = Now() + mRemaining;
    w.changed.notify_one();
}
