#include "console.h"

#include <stdio.h>
#include <string.h>

#include "terminaltext.h"

void HostSysPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintTerminalText(stdout, format, args);
    va_end(args);
}

int HostMessageBox(void*, const char* text, const char* caption, unsigned int, const char*)
{
    const char* body = text ? text : "";
    size_t length = strlen(body);
    PrintfTerminalText(stdout, "[%s]\n%s%s", caption ? caption : "", body, length && body[length - 1] == '\n' ? "" : "\n");
    return 1;
}

void StderrLogSink(const char* format, va_list args)
{
    PrintTerminalText(stderr, format, args);
}

void QuietLogSink(const char*, va_list)
{
}

void StdoutLogSink(const char* format, va_list args)
{
    PrintTerminalText(stdout, format, args);
}

bool ReadLine(const char* prompt, std::string& line)
{
    fputs(prompt, stdout);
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
