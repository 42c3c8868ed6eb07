#include "namedfile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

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
