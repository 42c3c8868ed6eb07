#ifndef VEKHOST_TERMINALTEXT_H
#define VEKHOST_TERMINALTEXT_H

#include <stdarg.h>
#include <stdio.h>

#include <string>

// Text that comes from plugins, modules and the files they read, printed on
// stream. On a terminal its control characters (but the line end and the
// tab) are shown escaped, \x1b for ESC, \u009b for a C1 control written in
// UTF-8 and \x9b for one written as a raw byte outside any UTF-8 sequence,
// so that a map name cannot recolour the terminal or retitle its window;
// anywhere else the text goes out byte for byte.
void PrintTerminalText(FILE* stream, const char* format, va_list args);
void PutTerminalText(FILE* stream, const std::string& text);
void PrintfTerminalText(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// text as PutTerminalText writes it on stream: for what is kept to be
// written later from where nothing may be allocated (a signal handler).
std::string TerminalText(FILE* stream, const std::string& text);

// The text a printf-style format and its arguments make.
std::string FormatText(const char* format, va_list args);

#endif
