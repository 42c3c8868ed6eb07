/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target, so a
 * reader sees the old text or the new, never a part. The temporary file is registered for cleanup
 * while it exists, and a failure removes it and returns the system's reason.
 */
#include "reportfile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "signalcleanup.h"

namespace
{

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string Target(const std::string& path, bool followLink)
{
    char real[PATH_MAX];
    struct stat st;
    // A link that cannot be resolved falls through to its own path, so the rename replaces the
    // link itself.
    if (followLink && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), real))
        return real;
    return path;
}

// The mode of the file replaced, or the one a new file gets.
mode_t ModeFor(const std::string& target)
{
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    // umask can only be read by setting it, so it is put back at once; a mask of 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0)
    {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            errno = n < 0 ? errno : EIO;
            return false;
        }
        p += n;
        left -= (size_t)n;
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::string& path, const std::string& text, bool followLink, std::string& reason)
{
    std::string target = Target(path, followLink);
    // It shares the target's folder because rename cannot cross file systems.
    std::string temporary = FolderOf(target) + "/.vekhost-XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
    {
        reason = strerror(errno);
        return false;
    }
    SetLeftoverFile(temporary);
    bool ok = fchmod(fd, ModeFor(target)) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    int error = errno;
    if (close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        reason = strerror(error);
    }
    SetLeftoverFile("");
    return ok;
}
