#ifndef VEKHOST_PLUGINWATCHDOG_H
#define VEKHOST_PLUGINWATCHDOG_H

// How long a plugin entry may run before vekhost gives up on it: a plugin
// that never returns (an endless loop in Draw3D) would otherwise hold the
// run or the window for good, saying nothing. A call over its limit is
// named in one line, e.g. "vekhost: plugin 'NAME' did not return from
// Draw3D in 60 seconds; ending the run (--timeout sets the limit)", and
// the process ends with status 1: the plugin's code still runs, so nothing
// of the session can be kept.

// The kinds of entry with limits of their own: a draw runs at every
// frame and should take a fraction of a second, any other entry (a
// command reading a large file) may take as long as it needs.
enum EPluginEntryKind
{
    ENTRY_CALL,
    ENTRY_DRAW
};

// Limits in seconds, 0 for none. Until this is called no call is watched
// (the validator times its checks itself).
void SetPluginEntryLimits(int callSeconds, int drawSeconds);
// Ends the watching thread before the process ends: a thread left waiting
// at exit trips the leak checker's stop of every thread.
void StopPluginWatchdog();
// No call is watched until the next is armed: the calls armed were left
// without their end (a crash went back to the host past them).
void DisarmPluginWatchdog();

// Watches one plugin call from Arm until End (or its destruction); calls
// nest, and the earliest deadline of the nested ones holds.
class CWatchedCall
{
public:
    CWatchedCall() = default;
    ~CWatchedCall() { End(); }
    CWatchedCall(const CWatchedCall&) = delete;
    CWatchedCall& operator=(const CWatchedCall&) = delete;

    void Arm(EPluginEntryKind kind);
    void End();

private:
    bool mbArmed = false;
    bool mbPreviousArmed = false;
    long long mPreviousDeadline = 0;
    int mPreviousSeconds = 0;
};

// While one lives, the running call's clock stands still: the host waits
// for a person (a file dialog's prompt), not for the plugin.
class CWatchdogPause
{
public:
    CWatchdogPause();
    ~CWatchdogPause();
    CWatchdogPause(const CWatchdogPause&) = delete;
    CWatchdogPause& operator=(const CWatchdogPause&) = delete;

private:
    bool mbPaused = false;
    long long mRemaining = 0;
};

#endif
