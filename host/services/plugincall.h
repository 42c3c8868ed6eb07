#ifndef VEKHOST_PLUGINCALL_H
#define VEKHOST_PLUGINCALL_H

#include <string>

#include "pluginwatchdog.h"

// What vekhost is running of a plugin's code, for the lines a crash, an
// interrupt, an exit or an exception in it gets, e.g. "plugin 'NAME'" and
// "command 'X'". Calls nest; the innermost one is the running one. Each is
// watched for the limit of its kind of entry (see pluginwatchdog.h).
class CPluginCall
{
public:
    // Flushes standard output first, so that a crash in the call loses
    // nothing printed before it when standard output is a pipe.
    CPluginCall(const char* who, const char* what, EPluginEntryKind kind = ENTRY_CALL);
    CPluginCall(const std::string& who, const std::string& what, EPluginEntryKind kind = ENTRY_CALL);
    // The plugin whose module holds the code (or data, such as an object's
    // virtual table) at pCode; what must outlive the call.
    CPluginCall(const void* pCode, const char* what, EPluginEntryKind kind = ENTRY_CALL);
    // Tells the hook that the call returned, then restores the call this
    // one ran inside.
    ~CPluginCall();

    CPluginCall(const CPluginCall&) = delete;
    CPluginCall& operator=(const CPluginCall&) = delete;

private:
    // The call this one runs inside, restored when it returns. Fixed
    // buffers, as the running call's own: a redraw allocates nothing.
    char mPreviousWho[512];
    char mPreviousWhat[512];
    bool mbPreviousActive;
    CWatchedCall mWatch;
};

// The running call, read from plain memory (a signal handler may ask):
// false when no plugin code runs.
bool RunningPluginCall(const char*& who, const char*& what);

// After a crash that went back to the host (see SetCrashReturn): no plugin
// call runs any more, and none is watched.
void ForgetPluginCalls();

// Narrows the running call to what the module server is doing inside it
// (the module it loads, the entry function it calls); nothing when no call
// runs.
void NarrowPluginCall(const std::string& who, const std::string& what);

// Called as each plugin call returns, with the call still the running one:
// the crash report checks there that the plugin left its handlers alone.
typedef void (*PFN_PLUGIN_CALL_RETURNED)();
void SetPluginCallReturnedHook(PFN_PLUGIN_CALL_RETURNED hook);

// An object's virtual table, which lies in the module that defined its
// class: the code address to name a plugin's window by.
const void* VirtualTableOf(const void* pObject);

// How the lines name the module that holds pCode, e.g. "plugin 'vyrview'".
void NameModuleOf(const void* pCode, const std::string& label);
// The label of a module file: its plugin's when named, else "module 'FILE'".
std::string LabelOfModuleFile(const std::string& file);

// Reports the exception being handled as thrown by the running call, in one
// line with its type and what(): for a catch (...) around plugin code.
void ReportPluginException();
// The exception being handled: its type's name ("int", "std::runtime_error"),
// and its what() text when it is a std::exception (else empty).
std::string CurrentExceptionType();
std::string CurrentExceptionWhat();
// How many plugin calls ended in an exception so far: the run then fails,
// whatever else succeeded.
int PluginCallsThrown();

// Runs f as the plugin call (who, what); an exception leaving it is
// reported and the call is false, so that no exception unwinds further
// through the host or another module.
template <typename Who, typename What, typename Call>
bool CallPlugin(const Who& who, const What& what, Call f, EPluginEntryKind kind = ENTRY_CALL)
{
    CPluginCall call(who, what, kind);
    try
    {
        f();
        return true;
    }
    catch (...)
    {
        ReportPluginException();
        return false;
    }
}

#endif
