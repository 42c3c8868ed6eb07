/*
 * Tests whether a file can be read by opening it and closing it at once.
 */
#include "namedfile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <stdio.h>
#include <unistd.h>

#include "services/regularfile.h"
#include "services/terminaltext.h"

bool CanOpenForReading(const std::string& path, std::string& reason)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        reason = strerror(errno);
        return false;
    }
    close(fd);
    return true;
}

bool ReportUnopenable(const std::string& path)
{
    std::string reason;
    if (!IsOpenableFile(path))
        return false;
    if (CanOpenForReading(path, reason))
        return true;
    // Flushed first so that the error line follows what was already printed when both streams
    // share a terminal.
    fflush(stdout);
    PrintfTerminalText(stderr, "vekhost: '%s': %s\n", path.c_str(), reason.c_str());
    return false;
}
