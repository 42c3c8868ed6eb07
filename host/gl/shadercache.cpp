#include "shadercache.h"

#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{

// The cache folder Mesa would use, as its documentation gives the order.
std::string MesaCacheFolder()
{
    for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME"})
        if (const char* folder = getenv(name))
            return folder;
    // Mesa asks the password database, not $HOME.
    const struct passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? std::string(user->pw_dir) + "/.cache" : "";
}

std::string Parent(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Whether an entry on the way to the cache may be changed by no one but the
// user and root. own: the cache's folder itself, which must be the user's
// and closed to the group too.
bool Trusted(const struct stat& status, uid_t euid, bool own)
{
    if (S_ISLNK(status.st_mode))
        return status.st_uid == euid || status.st_uid == 0;
    if (own)
        return status.st_uid == euid && !(status.st_mode & (S_IWGRP | S_IWOTH));
    bool sticky = (status.st_mode & S_ISVTX) && status.st_uid == 0;
    return (status.st_uid == euid || status.st_uid == 0) && (!(status.st_mode & S_IWOTH) || sticky);
}

// Whether every prefix of the absolute path folder, looked at without
// following its last link, is trusted, folder itself as the cache's own.
bool TrustedChain(const std::string& folder, uid_t euid)
{
    struct stat root;
    if (folder != "/" && (lstat("/", &root) != 0 || !Trusted(root, euid, false)))
        return false;
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1))
    {
        std::string prefix = folder.substr(0, end);
        struct stat status;
        if (lstat(prefix.empty() ? "/" : prefix.c_str(), &status) != 0 ||
            !Trusted(status, euid, end == std::string::npos))
            return false;
        if (end == std::string::npos)
            return true;
    }
}

// Whether the cache folder is the user's own: the folder or, when it is to
// be made, the nearest one that exists, by its path and its real path.
bool IsOwnFolder(std::string folder)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    struct stat status;
    while (stat(folder.c_str(), &status) != 0)
    {
        if (errno != ENOENT || folder == "/")
            return false;
        folder = Parent(folder);
    }
    char real[PATH_MAX];
    uid_t euid = geteuid();
    return S_ISDIR(status.st_mode) && realpath(folder.c_str(), real) && TrustedChain(folder, euid) &&
           TrustedChain(real, euid);
}

} // namespace

void KeepShaderCachePrivate()
{
    if (!IsOwnFolder(MesaCacheFolder()))
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
}
