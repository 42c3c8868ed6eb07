#include "module_trust.h"

#include <string.h>
#include <unistd.h>

#include <string>

namespace
{

// The folder as the path names it: what comes before its last separator.
std::string FolderOf(const char* soname)
{
    const char* slash = strrchr(soname, '/');
    if (!slash)
        return ".";
    if (slash == soname)
        return "/";
    return std::string(soname, slash - soname);
}

// Why an entry with this status is not trusted, or null.
const char* Distrust(const struct stat& status, uid_t euid)
{
    if (status.st_mode & S_IWOTH)
        return "others may write";
    if (euid == 0 && status.st_uid != 0)
        return "another user owns";
    return nullptr;
}

} // namespace

bool Vnx_UntrustedModule(const char* soname, const struct stat& file, CVnxTrust& trust, Str& reason)
{
    if (const char* why = Distrust(file, trust.euid))
    {
        reason.Format("untrusted: %s the file", why);
        return true;
    }
    std::string folder = FolderOf(soname);
    if (folder != trust.folder || folder.empty())
    {
        struct stat status;
        const char* why = stat(folder.c_str(), &status) == 0 ? Distrust(status, trust.euid) : nullptr;
        trust.folder = folder;
        trust.distrust = why ? why : "";
    }
    if (trust.distrust.empty())
        return false;
    reason.Format("untrusted: %s its folder '%s'", trust.distrust.c_str(), folder.c_str());
    return true;
}
