/*
 * Collects formatted log text in one process-wide string, which grows until it is cleared.
 */
#include "logcapture.h"

#include <stdio.h>

namespace
{

std::string g_CapturedLog;

} // namespace

const std::string& CapturedLog()
{
    return g_CapturedLog;
}

void ClearCapturedLog()
{
    g_CapturedLog.clear();
}

void CaptureLogSink(const char* format, va_list args)
{
    char buffer[4096];
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    // vsnprintf returns the full length even when it cuts the text: 5000 characters return 5000,
    // but only 4095 are in the buffer.
    if (length > 0)
        g_CapturedLog.append(buffer, (size_t)length < sizeof buffer ? (size_t)length : sizeof buffer - 1);
}
