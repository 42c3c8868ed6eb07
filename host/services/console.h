#ifndef VEKHOST_CONSOLE_H
#define VEKHOST_CONSOLE_H

#include <stdarg.h>

#include <string>

// The editor console: standard output, each call's text exactly as formatted.
void HostSysPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Also hands each console text, as printed, to tap (the window's status
// line); null: none.
typedef void (*PFN_CONSOLE_TAP)(const char* text);
void SetConsoleTap(PFN_CONSOLE_TAP tap);

// Prints the caption in brackets and the text on standard output, and
// answers as if OK (1) was pressed.
int HostMessageBox(void* parent, const char* text, const char* caption, unsigned int type, const char* extra);

// The module system's log sinks: standard error, or nothing (-q).
void StderrLogSink(const char* format, va_list args);
void QuietLogSink(const char* format, va_list args);
// Standard output, for listings the user asked for.
void StdoutLogSink(const char* format, va_list args);

// Shows prompt on standard output and reads one line of standard input
// without its line end; false at the end of input.
bool ReadLine(const char* prompt, std::string& line);

#endif
