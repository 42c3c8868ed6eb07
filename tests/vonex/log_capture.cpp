/*
 * Collects the library's messages in one process-wide string that tests read and empty through
 * TakeLog, and offers small helpers for expected texts and module paths.
 */
#include "log_capture.h"

#include <dlfcn.h>
#include <stdio.h>

#include <regex>

#include "vonex.h"

static std::string g_Log;

static std::string FormatList(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // formatting.
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length, '\0');
    // The extra character is the terminator, which lands on the string's own.
    vsnprintf(&text[0], length + 1, format, args);
    return text;
}

void CaptureLog(const char* format, va_list args)
{
    g_Log += FormatList(format, args);
}

std::string TakeLog()
{
    std::string log;
    log.swap(g_Log);
    return log;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return text;
}

std::string MaskPointers(const std::string& text)
{
    static const std::regex address("0x[0-9a-f]+");
    return std::regex_replace(text, address, "<ptr>");
}

std::string FixturePath(const std::string& folder, const std::string& file)
{
    return VONEX_TEST_MODULES + folder + "/" + file;
}

bool IsLoaded(const std::string& path)
{
    // RTLD_NOLOAD loads nothing, but a handle it returns counts as a reference and has to be
    // closed again.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

void LogTest::SetUp()
{
    Set_Vnx_Printf(CaptureLog);
    TakeLog();
}

void LogTest::TearDown()
{
    // The sink is removed first, then what the test left unread is dropped.
    Set_Vnx_Printf(nullptr);
    TakeLog();
}
