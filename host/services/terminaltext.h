#ifndef VEKHOST_TERMINALTEXT_H
#define VEKHOST_TERMINALTEXT_H

#include <stdarg.h>
#include <stdio.h>

#include <string>

// Text that comes from plugins, modules and the files they read, printed on
// stream. On a terminal its control characters (but the line end and the
// tab) are shown escaped, \x1b for ESC and \u009b for a C1 control written
// in UTF-8, so that a map name cannot recolour the terminal or retitle its
// window; anywhere else the text goes out byte for byte.
void PrintTerminalText(FILE* stream, const char* format, va_list args);
void PutTerminalText(FILE* stream, const std::string& text);
void PrintfTerminalText(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The text a printf-style format and its arguments make.
std::string FormatText(const char* format, va_list args);

#endif
