#ifndef VEKHOST_CRASHREPORT_H
#define VEKHOST_CRASHREPORT_H

#include <string>

// What vekhost is running of a plugin's code, for the one line that a fatal
// signal gets: "vekhost: plugin 'NAME' crashed with SIGSEGV in command 'X'".
// Calls nest; the innermost one is reported.
class CPluginCall
{
public:
    // Flushes standard output first, so that a crash in the call loses
    // nothing printed before it when standard output is a pipe.
    CPluginCall(const char* who, const char* what);
    CPluginCall(const std::string& who, const std::string& what);
    // The plugin whose module holds the code (or data, such as an object's
    // virtual table) at pCode; what must outlive the call.
    CPluginCall(const void* pCode, const char* what);
    ~CPluginCall();

    CPluginCall(const CPluginCall&) = delete;
    CPluginCall& operator=(const CPluginCall&) = delete;

private:
    // The call this one runs inside, restored when it returns. Fixed
    // buffers, as the running call's own: a redraw allocates nothing.
    char mPreviousWho[512];
    char mPreviousWhat[512];
    bool mbPreviousActive;
};

// An object's virtual table, which lies in the module that defined its
// class: the code address to name a plugin's window by.
const void* VirtualTableOf(const void* pObject);

// How crash lines name the module that holds pCode, e.g. "plugin 'vyrview'".
void NameModuleOf(const void* pCode, const std::string& label);

// Narrows the running call to the module the module server is working on,
// told from its log line: which file it loads, whose entry function or
// RequestAPI it calls, which module it closes.
void NoteModuleStep(const std::string& line);

// Reports fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) that
// arrive during a plugin call, then lets the signal end the process with
// its usual status.
void InstallCrashReport(const char* program);

#endif
