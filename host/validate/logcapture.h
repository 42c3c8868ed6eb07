#ifndef VEKHOST_LOGCAPTURE_H
#define VEKHOST_LOGCAPTURE_H

#include <stdarg.h>

#include <string>

// The module system's log lines of this process, kept for the checks that
// read them; the log sink the validator installs.
const std::string& CapturedLog();
void ClearCapturedLog();
void CaptureLogSink(const char* format, va_list args);

#endif
