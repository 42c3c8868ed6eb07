#include "console.h"

#include <stdio.h>
#include <string.h>

namespace
{

PFN_CONSOLE_TAP g_consoleTap;

} // namespace

void SetConsoleTap(PFN_CONSOLE_TAP tap)
{
    g_consoleTap = tap;
}

void HostSysPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (g_consoleTap)
    {
        va_list copy;
        va_copy(copy, args);
        int length = vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(length > 0 ? (size_t)length : 0, '\0');
        if (length > 0)
            vsnprintf(&text[0], text.size() + 1, format, args);
        fwrite(text.data(), 1, text.size(), stdout);
        g_consoleTap(text.c_str());
    }
    else
        vprintf(format, args);
    va_end(args);
}

int HostMessageBox(void*, const char* text, const char* caption, unsigned int, const char*)
{
    const char* body = text ? text : "";
    size_t length = strlen(body);
    printf("[%s]\n%s%s", caption ? caption : "", body, length && body[length - 1] == '\n' ? "" : "\n");
    if (g_consoleTap)
        g_consoleTap((std::string("[") + (caption ? caption : "") + "] " + body + "\n").c_str());
    return 1;
}

void StderrLogSink(const char* format, va_list args)
{
    vfprintf(stderr, format, args);
}

void QuietLogSink(const char*, va_list)
{
}

void StdoutLogSink(const char* format, va_list args)
{
    vprintf(format, args);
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
