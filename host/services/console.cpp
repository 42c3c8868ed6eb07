#include "console.h"

#include <stdio.h>
#include <string.h>

void HostSysPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    // A plugin that crashes right after printing must not lose the line in
    // a pipe's buffer.
    fflush(stdout);
}

int HostMessageBox(void*, const char* text, const char* caption, unsigned int, const char*)
{
    const char* body = text ? text : "";
    size_t length = strlen(body);
    printf("[%s]\n%s%s", caption ? caption : "", body, length && body[length - 1] == '\n' ? "" : "\n");
    return 1;
}

CModuleLog g_ModuleLog;

namespace
{

bool StartsWith(const std::string& line, const char* opening)
{
    return line.compare(0, strlen(opening), opening) == 0;
}

bool EndsWith(const std::string& line, const char* ending)
{
    size_t length = strlen(ending);
    return line.size() >= length && line.compare(line.size() - length, length, ending) == 0;
}

// The module system's refusals, and the loader failures it reports without
// an "ERROR: " in front.
bool IsFailure(const std::string& line)
{
    return StartsWith(line, "ERROR: ") || (StartsWith(line, "dlopen '") && EndsWith(line, "' failed")) ||
           (StartsWith(line, "dlsym '") && line.find("' failed on shared object '") != std::string::npos) ||
           (StartsWith(line, "Enumerate interfaces on '") && EndsWith(line, "' returned NULL, unloading.")) ||
           EndsWith(line, "' invalid/not found");
}

// "  dlerror: ...", "  the module and the server are incompatible", and the
// stack dump after "failed to resolve".
bool IsContinuation(const std::string& line)
{
    return StartsWith(line, "  ") || StartsWith(line, "interface ");
}

} // namespace

void CModuleLog::Write(const std::string& text)
{
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        WriteLine(mPending + text.substr(start, end - start), true);
        mPending.clear();
    }
    mPending += text.substr(start);
}

void CModuleLog::Flush()
{
    if (!mPending.empty())
        WriteLine(mPending, false);
    mPending.clear();
}

void CModuleLog::WriteLine(const std::string& line, bool ended)
{
    if (!IsContinuation(line))
        mbLastWasFailure = IsFailure(line);
    if (mLevel == LOG_ALL || (mLevel == LOG_ERRORS && mbLastWasFailure))
        fprintf(stderr, "%s%s", line.c_str(), ended ? "\n" : "");
    if (mListener)
        mListener(line);
}

void ModuleLogSink(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    std::string text(length + 1, '\0');
    vsnprintf(&text[0], text.size(), format, args);
    text.resize(length);
    g_ModuleLog.Write(text);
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
