#include "crashreport.h"

#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <map>

#include "transcript.h"

namespace
{

// The handler may only read plain memory, so the running call is kept in
// fixed buffers, written outside it.
char g_program[64];
char g_who[512];
char g_what[512];
volatile sig_atomic_t g_active = 0;

std::map<std::string, std::string>& ModuleLabels()
{
    static std::map<std::string, std::string> labels;
    return labels;
}

void SetRunning(const char* who, const char* what)
{
    snprintf(g_who, sizeof g_who, "%s", who);
    snprintf(g_what, sizeof g_what, "%s", what);
    g_active = 1;
}

void SetRunning(const std::string& who, const std::string& what)
{
    SetRunning(who.c_str(), what.c_str());
}

std::string LabelOfFile(const std::string& file)
{
    auto found = ModuleLabels().find(file);
    return found != ModuleLabels().end() ? found->second : "module '" + file + "'";
}

// The file of the module holding pCode, as it was opened.
bool FileOfCode(const void* pCode, std::string& file)
{
    Dl_info info;
    if (!pCode || !dladdr(pCode, &info) || !info.dli_fname)
        return false;
    file = info.dli_fname;
    return true;
}

// Labels by code address, looked up once: windows are drawn at every
// redraw, and naming them must not cost a lookup and an allocation each time.
std::map<const void*, std::string>& CodeLabels()
{
    static std::map<const void*, std::string> labels;
    return labels;
}

const std::string& LabelOfCode(const void* pCode)
{
    auto found = CodeLabels().find(pCode);
    if (found != CodeLabels().end())
        return found->second;
    std::string file;
    return CodeLabels()[pCode] = FileOfCode(pCode, file) ? LabelOfFile(file) : "a plugin";
}

// The quoted text between opening and the next "'", false when line does
// not begin with opening.
bool QuotedAfter(const std::string& line, const char* opening, std::string& text)
{
    size_t length = strlen(opening);
    if (line.compare(0, length, opening) != 0)
        return false;
    size_t end = line.find('\'', length);
    if (end == std::string::npos)
        return false;
    text = line.substr(length, end - length);
    return true;
}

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
    }
    return "a signal";
}

void Put(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

void OnFatalSignal(int sig)
{
    if (g_active)
    {
        Put(g_program);
        Put(": ");
        Put(g_who);
        Put(" crashed with ");
        Put(SignalName(sig));
        Put(" in ");
        Put(g_what);
        Put("\n");
    }
    // The handler was reset to the default on entry: raised again, the
    // signal ends the process as it would have without vekhost's word.
    raise(sig);
}

const int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

} // namespace

CPluginCall::CPluginCall(const std::string& who, const std::string& what) : CPluginCall(who.c_str(), what.c_str())
{
}

CPluginCall::CPluginCall(const void* pCode, const char* what) : CPluginCall(LabelOfCode(pCode).c_str(), what)
{
}

CPluginCall::CPluginCall(const char* who, const char* what) : mbPreviousActive(g_active != 0)
{
    memcpy(mPreviousWho, g_who, sizeof g_who);
    memcpy(mPreviousWhat, g_what, sizeof g_what);
    fflush(stdout);
    SetRunning(who, what);
}

CPluginCall::~CPluginCall()
{
    SetRunning(mPreviousWho, mPreviousWhat);
    g_active = mbPreviousActive;
}

const void* VirtualTableOf(const void* pObject)
{
    return *static_cast<const void* const*>(pObject);
}

void NameModuleOf(const void* pCode, const std::string& label)
{
    std::string file;
    if (FileOfCode(pCode, file))
        ModuleLabels()[file] = label;
    CodeLabels().clear();
}

void NoteModuleStep(const std::string& line)
{
    if (!g_active)
        return;
    std::string text;
    CRefusal request;
    if (QuotedAfter(line, "Found '", text))
        SetRunning(LabelOfFile(text), "its static constructors");
    else if (QuotedAfter(line, "Enumerate interfaces on '", text) && line == "Enumerate interfaces on '" + text + "'")
        SetRunning(LabelOfFile(text), "Vonex_EnumerateInterfaces");
    else if (ParseRequestLine(line, request))
        SetRunning("client '" + request.providerInfo + "'", "RequestAPI for '" + request.major + "' '" + request.minor + "'");
    else if (QuotedAfter(line, "dlclose '", text))
        SetRunning("client '" + text + "'", "its static destructors");
}

void InstallCrashReport(const char* program)
{
    snprintf(g_program, sizeof g_program, "%s", program);
    // A stack of its own, so that a plugin that overflows its stack is
    // reported too.
    static char s_stack[64 * 1024];
    stack_t alternate = {};
    alternate.ss_sp = s_stack;
    alternate.ss_size = sizeof s_stack;
    sigaltstack(&alternate, nullptr);
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : FATAL_SIGNALS)
        sigaction(sig, &action, nullptr);
}
