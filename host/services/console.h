#ifndef VEKHOST_CONSOLE_H
#define VEKHOST_CONSOLE_H

#include <stdarg.h>

#include <string>

#include "vonex.h"

// The editor console: standard output, each call's text exactly as formatted
// and flushed.
void HostSysPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Also hands each console text, as printed, to tap (the window's status
// line); null: none.
typedef void (*PFN_CONSOLE_TAP)(const char* text);
void SetConsoleTap(PFN_CONSOLE_TAP tap);
// Whether console texts go to standard output (--no-console: not; the tap
// still has them).
void SetConsoleEcho(bool echo);

// Prints the caption in brackets and the text on standard output, and
// answers as if OK (1) was pressed.
int HostMessageBox(void* parent, const char* text, const char* caption, unsigned int type, const char* extra);

// How much of the module system's log vekhost shows on standard error: none
// (-q), the failures (the default) or every line (-v).
enum ELogLevel
{
    LOG_NONE,
    LOG_ERRORS,
    LOG_ALL
};

// The module system's log as vekhost shows it. Each message is formatted
// once and cut into lines; a line goes to standard error, exactly as the
// module system wrote it, when the level lets it through. Whether a line is
// part of a failure is what the module system says of the message that
// begins it (Vnx_LogKindOf): a detail goes with the line before it.
class CModuleLog
{
public:
    void SetLevel(ELogLevel level) { mLevel = level; }
    void Write(EVnxLogKind kind, const std::string& text);
    // Ends an unfinished last line.
    void Flush();

private:
    void WriteLine(const std::string& line, bool ended);

    ELogLevel mLevel = LOG_ALL;
    bool mbLastWasFailure = false;
    std::string mPending;
};

extern CModuleLog g_ModuleLog;

// The module system's log sink: into g_ModuleLog.
void ModuleLogSink(const char* format, va_list args);
// Standard output, for listings the user asked for.
void StdoutLogSink(const char* format, va_list args);

// libxml2's messages about the module configuration, which it writes on
// standard error by itself, go into g_ModuleLog as failures instead: shown
// as terminal text, since they name what the file holds, and not under -q.
void RouteXmlMessages();

// Shows prompt on standard output as terminal text and reads one line of
// standard input without its line end; false at the end of input.
bool ReadLine(const char* prompt, std::string& line);

#endif
