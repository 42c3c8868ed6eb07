/*
 * Compares two paths by device and inode when both can be looked up, and otherwise by their text
 * once the folder part is resolved; a path that exists does not match one that is missing.
 */
#include "samefile.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace
{

// path with its folder resolved (links followed), or as it is when the
// folder does not exist.
std::string Placed(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char real[PATH_MAX];
    // realpath fails on a missing file, so the folder alone goes through it; a last part of ".."
    // would name a folder.
    if (name.empty() || name == "." || name == ".." || !realpath(folder.c_str(), real))
        return path;
    return std::string(real) + "/" + name;
}

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    bool firstExists = stat(a.c_str(), &first) == 0;
    bool secondExists = stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return !firstExists && !secondExists && Placed(a) == Placed(b);
}
