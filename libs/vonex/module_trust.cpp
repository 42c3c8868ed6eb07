#include "module_trust.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

// As many links as the kernel follows in one path.
const int MAX_LINKS = 40;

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

// The first entry on the way to the real file that is not trusted.
struct CDistrusted
{
    const char* why = nullptr;
    const char* kind = nullptr; // "folder" or "link"
    std::string path;
};

void Note(CDistrusted& first, const char* why, const char* kind, const std::string& path)
{
    if (first.why || !why)
        return;
    first.why = why;
    first.kind = kind;
    first.path = path.empty() ? "/" : path;
}

// The names of path, pushed so that its first name comes off the back first.
void PushNames(const std::string& path, std::vector<std::string>& pending)
{
    size_t end = path.size();
    while (end > 0)
    {
        size_t slash = path.rfind('/', end - 1);
        size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (begin < end)
            pending.push_back(path.substr(begin, end - begin));
        if (slash == std::string::npos)
            break;
        end = slash;
    }
}

// A folder's status by its real path ("" for "/"), looked at once a scan.
const struct stat* FolderStatus(const std::string& folder, CVnxTrust& trust)
{
    auto found = trust.seen.find(folder);
    if (found != trust.seen.end())
        return &found->second;
    struct stat status;
    if (stat(folder.empty() ? "/" : folder.c_str(), &status) != 0)
        return nullptr;
    return &trust.seen.emplace(folder, status).first->second;
}

bool ReadLink(const std::string& path, std::string& target)
{
    char buffer[PATH_MAX];
    ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0 || (size_t)length == sizeof buffer)
        return false;
    target.assign(buffer, (size_t)length);
    return true;
}

// Follows soname from "/" (through the current folder when it is relative)
// as the kernel does, noting the first folder or link on the way that is
// not trusted; real becomes the real path of the file. False when a name on
// the way cannot be looked at.
bool FollowPath(const char* soname, CVnxTrust& trust, std::string& real, CDistrusted& first)
{
    std::vector<std::string> pending;
    PushNames(soname, pending);
    if (soname[0] != '/')
    {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd)
            return false;
        PushNames(cwd, pending);
        free(cwd);
    }
    std::string at; // the real path of the folder reached, "" for "/"
    int links = 0;
    while (!pending.empty())
    {
        std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".")
            continue;
        if (name == "..")
        {
            at.erase(at.empty() ? 0 : at.rfind('/'));
            continue;
        }
        std::string next = at + "/" + name;
        struct stat entry;
        const struct stat* folder = FolderStatus(at, trust);
        if (!folder || lstat(next.c_str(), &entry) != 0)
            return false;
        bool link = S_ISLNK(entry.st_mode);
        // Root's sticky folders are excused on the way, not as the file's own.
        bool excused = (link || !pending.empty()) && (folder->st_mode & S_ISVTX) && folder->st_uid == 0;
        Note(first, excused ? nullptr : Distrust(*folder, trust.euid), "folder", at);
        if (!link)
        {
            at = next;
            continue;
        }
        Note(first, trust.euid == 0 && entry.st_uid != 0 ? "another user owns" : nullptr, "link", next);
        std::string target;
        if (++links > MAX_LINKS || !ReadLink(next, target))
            return false;
        PushNames(target, pending);
        if (target[0] == '/')
            at.clear();
    }
    real = at.empty() ? "/" : at;
    return true;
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
    if (!trust.distrust.empty())
    {
        reason.Format("untrusted: %s its folder '%s'", trust.distrust.c_str(), folder.c_str());
        return true;
    }
    std::string real;
    CDistrusted first;
    if (!FollowPath(soname, trust, real, first))
    {
        reason.Format("untrusted: its path cannot be followed to the file");
        return true;
    }
    if (!first.why)
        return false;
    reason.Format("untrusted: %s the %s '%s' on the way to its real path '%s'", first.why, first.kind,
                  first.path.c_str(), real.c_str());
    return true;
}
