#include "crashreport.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

#include "debugcommand.h"
#include "services/plugincall.h"
#include "services/terminaltext.h"

namespace
{

// Made before any signal, as the handlers may not allocate.
std::string g_debugLine;
// An interrupt or a termination request that the shell had vekhost ignore
// (a background job, nohup) stays ignored.
bool g_interruptIgnored = false;
bool g_terminationIgnored = false;
// Whether this process reports crashes at all (the validator does its own).
bool g_installed = false;
// See SetCrashReturn; the thread is the kernel's id, which a handler may ask.
sigjmp_buf* volatile g_pCrashReturn = nullptr;
volatile long g_crashReturnThread = 0;
char g_crashLine[1200];

const char* SignalName(int sig)
{
    switch (sig)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    }
    return "a signal";
}

void Put(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

void PutLine(const char* who, const char* verb, const char* sig, const char* what)
{
    Put("vekhost: ");
    Put(who);
    Put(verb);
    Put(sig);
    Put(" in ");
    Put(what);
    Put("\n");
}

void Append(char*& at, const char* text)
{
    const char* end = g_crashLine + sizeof g_crashLine - 1;
    while (*text && at < end)
        *at++ = *text++;
    *at = 0;
}

struct CHandler
{
    int sig;
    void (*handler)(int);
};

void Install(const CHandler& h);

void OnFatalSignal(int sig)
{
    const char* who;
    const char* what;
    if (RunningPluginCall(who, what))
    {
        PutLine(who, " crashed with ", SignalName(sig), what);
        Put(g_debugLine.c_str());
        if (g_pCrashReturn && syscall(SYS_gettid) == g_crashReturnThread)
        {
            char* at = g_crashLine;
            for (const char* part : {who, " crashed with ", SignalName(sig), " in ", what})
                Append(at, part);
            // The handler was reset on entry; the next crash is reported too.
            Install({sig, OnFatalSignal});
            siglongjmp(*g_pCrashReturn, sig);
        }
    }
    // The handler was reset to the default on entry: raised again, the
    // signal ends the process as it would have without vekhost's word.
    raise(sig);
}

// Ctrl-C, or kill, while a plugin runs is most often a plugin that hangs.
void OnInterrupt(int sig)
{
    const char* who;
    const char* what;
    if (RunningPluginCall(who, what))
        PutLine(who, sig == SIGTERM ? " was terminated by " : " was interrupted by ", SignalName(sig), what);
    raise(sig);
}

// A plugin that calls exit ends the run before the asked work is done:
// said, and never a success.
void OnExit(int status, void*)
{
    const char* who;
    const char* what;
    if (!RunningPluginCall(who, what))
        return;
    fflush(stdout);
    PrintfTerminalText(stderr, "vekhost: %s called exit(%d) in %s\n", who, status, what);
    _exit(1);
}

const CHandler HANDLERS[] = {{SIGSEGV, OnFatalSignal}, {SIGBUS, OnFatalSignal},  {SIGFPE, OnFatalSignal},
                             {SIGILL, OnFatalSignal},  {SIGABRT, OnFatalSignal}, {SIGINT, OnInterrupt},
                             {SIGTERM, OnInterrupt}};

bool Handled(const CHandler& h)
{
    return !(h.sig == SIGINT && g_interruptIgnored) && !(h.sig == SIGTERM && g_terminationIgnored);
}

bool IsIgnored(int sig)
{
    struct sigaction current = {};
    sigaction(sig, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

void Install(const CHandler& h)
{
    struct sigaction action = {};
    action.sa_handler = h.handler;
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(h.sig, &action, nullptr);
}

// After each plugin call: a handler the plugin replaced is put back, so
// that a module cannot switch the report off; the first time is said.
void RestoreHandlers()
{
    static bool s_said = false;
    if (!g_installed)
        return;
    for (const CHandler& h : HANDLERS)
    {
        struct sigaction current = {};
        if (!Handled(h) || sigaction(h.sig, nullptr, &current) != 0 || current.sa_handler == h.handler)
            continue;
        Install(h);
        if (s_said)
            continue;
        s_said = true;
        const char* who;
        const char* what;
        RunningPluginCall(who, what);
        fflush(stdout);
        PrintfTerminalText(stderr, "vekhost: warning: %s changed the handler of %s in %s; vekhost put its own back\n",
                           who, SignalName(h.sig), what);
    }
}

} // namespace

namespace
{

// The running call as each unfinished step found it.
struct CSavedCall
{
    bool active;
    std::string who;
    std::string what;
};

std::vector<CSavedCall>& SavedCalls()
{
    static std::vector<CSavedCall> saved;
    return saved;
}

std::string ClientLabel(CVonexClient* pClient)
{
    const char* info = pClient->GetInfo();
    return std::string("client '") + (info ? info : "") + "'";
}

std::string Text(const char* text)
{
    return text ? text : "";
}

} // namespace

void BeginModuleStep(const CVonexStep& step)
{
    const char* who;
    const char* what;
    bool active = RunningPluginCall(who, what);
    SavedCalls().push_back({active, who, what});
    switch (step.kind)
    {
    case VNX_STEP_LOAD:
        NarrowPluginCall(LabelOfModuleFile(Text(step.file)), "its static constructors");
        break;
    case VNX_STEP_ENTRY:
        NarrowPluginCall(LabelOfModuleFile(Text(step.file)), "Vonex_EnumerateInterfaces");
        break;
    case VNX_STEP_REQUEST_API:
        NarrowPluginCall(ClientLabel(step.pClient),
                         "RequestAPI for '" + Text(step.pAPI->major_name) + "' '" + Text(step.pAPI->minor_name) + "'");
        break;
    case VNX_STEP_UNLOAD:
        // A builtin client has no file to close and no destructors to run.
        if (step.pClient && step.file && *step.file)
            NarrowPluginCall(ClientLabel(step.pClient), "its static destructors");
        else if (step.file && *step.file)
            NarrowPluginCall(LabelOfModuleFile(step.file), "its static destructors");
        break;
    }
}

void EndModuleStep()
{
    if (SavedCalls().empty())
        return;
    // Checked while the step's module is still the one named.
    RestoreHandlers();
    CSavedCall saved = SavedCalls().back();
    SavedCalls().pop_back();
    if (saved.active)
        NarrowPluginCall(saved.who, saved.what);
}

sigjmp_buf* SetCrashReturn(sigjmp_buf* pPoint)
{
    sigjmp_buf* pBefore = g_pCrashReturn;
    g_crashReturnThread = syscall(SYS_gettid);
    g_pCrashReturn = pPoint;
    return pBefore;
}

const char* LastCrashLine()
{
    return g_crashLine;
}

void ForgetUnfinishedCalls()
{
    SavedCalls().clear();
    ForgetPluginCalls();
}

void InstallCrashReport(int argc, const char* const* argv)
{
    g_debugLine = "vekhost: to see where, run it under a debugger: " + DebugCommand(argc, argv) + "\n";
    // A stack of its own, so that a plugin that overflows its stack is
    // reported too.
    static char s_stack[64 * 1024];
    stack_t alternate = {};
    alternate.ss_sp = s_stack;
    alternate.ss_size = sizeof s_stack;
    sigaltstack(&alternate, nullptr);
    g_interruptIgnored = IsIgnored(SIGINT);
    g_terminationIgnored = IsIgnored(SIGTERM);
    for (const CHandler& h : HANDLERS)
        if (Handled(h))
            Install(h);
    on_exit(OnExit, nullptr);
    g_installed = true;
    SetPluginCallReturnedHook(RestoreHandlers);
}
