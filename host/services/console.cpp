#include "console.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <libxml/xmlerror.h>

#include "pluginwatchdog.h"
#include "standardoutput.h"
#include "terminaltext.h"

namespace
{

PFN_CONSOLE_TAP g_consoleTap;
bool g_consoleEcho = true;

} // namespace

void SetConsoleTap(PFN_CONSOLE_TAP tap)
{
    g_consoleTap = tap;
}

void SetConsoleEcho(bool echo)
{
    g_consoleEcho = echo;
}

void HostSysPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    if (g_consoleEcho)
        PutTerminalText(stdout, text);
    if (g_consoleTap)
        g_consoleTap(text.c_str());
    // A plugin that crashes right after printing must not lose the line in
    // a pipe's buffer.
    if (fflush(stdout) != 0)
        NoteStandardOutputError(errno);
}

int HostMessageBox(void*, const char* text, const char* caption, unsigned int, const char*)
{
    const char* body = text ? text : "";
    size_t length = strlen(body);
    // A newline is added only when the body does not end in one; an empty body gets one too.
    PrintfTerminalText(stdout, "[%s]\n%s%s", caption ? caption : "", body, length && body[length - 1] == '\n' ? "" : "\n");
    if (g_consoleTap)
        g_consoleTap((std::string("[") + (caption ? caption : "") + "] " + body + "\n").c_str());
    return 1;
}

CModuleLog g_ModuleLog;

void CModuleLog::Write(EVnxLogKind kind, const std::string& text)
{
    // Each line the message begins is shown as the message's kind says; a
    // line it ends began earlier and keeps what its beginning said.
    bool failure = kind == VNX_LOG_DETAIL ? mbLastWasFailure : kind == VNX_LOG_FAILURE;
    // With "ab" pending, the text "c\nd" writes the line "abc" and leaves "d" pending.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        if (mPending.empty())
            mbLastWasFailure = failure;
        WriteLine(mPending + text.substr(start, end - start), true);
        mPending.clear();
    }
    // The text was empty or ended in a newline: nothing new is pending, and mbLastWasFailure stays
    // for a detail that may follow.
    if (start == text.size())
        return;
    if (mPending.empty())
        mbLastWasFailure = failure;
    mPending += text.substr(start);
}

void CModuleLog::Flush()
{
    // No newline is added, because none was received.
    if (!mPending.empty())
        WriteLine(mPending, false);
    mPending.clear();
}

void CModuleLog::WriteLine(const std::string& line, bool ended)
{
    // mbLastWasFailure describes this very line, as Write updates it when a line begins and not
    // when it ends.
    if (mLevel == LOG_ALL || (mLevel == LOG_ERRORS && mbLastWasFailure))
        PrintfTerminalText(stderr, "%s%s", line.c_str(), ended ? "\n" : "");
}

void ModuleLogSink(const char* format, va_list args)
{
    std::string text = FormatText(format, args);
    // The kind is found from the format string, not from the formatted text, so the format has to
    // reach this point unchanged.
    if (!text.empty())
        g_ModuleLog.Write(Vnx_LogKindOf(format), text);
}

namespace
{

void XmlMessageSink(void*, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    g_ModuleLog.Write(VNX_LOG_FAILURE, text);
}

} // namespace

void RouteXmlMessages()
{
    xmlSetGenericErrorFunc(nullptr, XmlMessageSink);
}

void StdoutLogSink(const char* format, va_list args)
{
    PrintTerminalText(stdout, format, args);
}

bool ReadLine(const char* prompt, std::string& line)
{
    // A person answers: the plugin that asked is not running meanwhile.
    CWatchdogPause pause;
    // A file dialog's prompt holds the plugin's title and file types.
    PutTerminalText(stdout, prompt);
    fflush(stdout);
    line.clear();
    int c;
    while ((c = getchar()) != EOF && c != '\n')
        line += (char)c;
    if (c == EOF && line.empty())
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
