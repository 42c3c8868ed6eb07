#include "plugincall.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <exception>
#include <map>
#include <typeinfo>

#include "demangle.h"
#include "standardoutput.h"
#include "terminaltext.h"

namespace
{

// A signal handler may only read plain memory, so the running call is kept
// in fixed buffers, written outside it.
char g_who[512];
char g_what[512];
volatile sig_atomic_t g_active = 0;
PFN_PLUGIN_CALL_RETURNED g_returnedHook;
int g_thrown = 0;

void SetRunning(const char* who, const char* what)
{
    snprintf(g_who, sizeof g_who, "%s", who);
    snprintf(g_what, sizeof g_what, "%s", what);
    g_active = 1;
}

std::map<std::string, std::string>& ModuleLabels()
{
    static std::map<std::string, std::string> labels;
    return labels;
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
    return CodeLabels()[pCode] = FileOfCode(pCode, file) ? TerminalText(stderr, LabelOfModuleFile(file)) : "a plugin";
}

} // namespace

void ForgetPluginCalls()
{
    g_active = 0;
    DisarmPluginWatchdog();
}

std::string CurrentExceptionType()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? Demangle(type->name()) : "an exception";
}

std::string CurrentExceptionWhat()
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
    }
    return "";
}

// Names and commands come from plugins and users: kept as a terminal is to
// be shown them, as the crash line is written from the signal handler.
CPluginCall::CPluginCall(const std::string& who, const std::string& what, EPluginEntryKind kind)
    : CPluginCall(TerminalText(stderr, who).c_str(), TerminalText(stderr, what).c_str(), kind)
{
}

CPluginCall::CPluginCall(const void* pCode, const char* what, EPluginEntryKind kind)
    : CPluginCall(LabelOfCode(pCode).c_str(), what, kind)
{
}

CPluginCall::CPluginCall(const char* who, const char* what, EPluginEntryKind kind) : mbPreviousActive(g_active != 0)
{
    memcpy(mPreviousWho, g_who, sizeof g_who);
    memcpy(mPreviousWhat, g_what, sizeof g_what);
    if (fflush(stdout) != 0)
        NoteStandardOutputError(errno);
    SetRunning(who, what);
    // Armed once the call is named, so that a call over its limit is the
    // one the line names.
    mWatch.Arm(kind);
}

CPluginCall::~CPluginCall()
{
    mWatch.End();
    CheckStandardOutputAfter(g_who, g_what);
    if (g_returnedHook)
        g_returnedHook();
    SetRunning(mPreviousWho, mPreviousWhat);
    g_active = mbPreviousActive;
}

bool RunningPluginCall(const char*& who, const char*& what)
{
    who = g_who;
    what = g_what;
    return g_active != 0;
}

void NarrowPluginCall(const std::string& who, const std::string& what)
{
    if (g_active)
        SetRunning(TerminalText(stderr, who).c_str(), TerminalText(stderr, what).c_str());
}

void SetPluginCallReturnedHook(PFN_PLUGIN_CALL_RETURNED hook)
{
    g_returnedHook = hook;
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

std::string LabelOfModuleFile(const std::string& file)
{
    auto found = ModuleLabels().find(file);
    return found != ModuleLabels().end() ? found->second : "module '" + file + "'";
}

void ReportPluginException()
{
    g_thrown++;
    std::string type = CurrentExceptionType();
    std::string what = CurrentExceptionWhat();
    fflush(stdout);
    PrintfTerminalText(stderr, "vekhost: %s threw %s in %s%s%s\n", g_who, type.c_str(), g_what,
                       what.empty() ? "" : ": ", what.c_str());
}

int PluginCallsThrown()
{
    return g_thrown;
}
