/*
 * Splits paths at their last '/' and names pictures after a recording, trying numbers from 1
 * upwards.
 */
#include "viewfiles.h"

#include <sys/stat.h>

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PicturePath(const std::string& recording, const char* viewTag)
{
    std::string name = BaseName(recording);
    std::string stem = name.substr(0, name.find('.'));
    if (stem.empty())
        stem = "vekhost";
    std::string start = FolderOf(recording) + stem + "-" + viewTag + "-";
    for (int n = 1;; n++)
    {
        std::string path = start + std::to_string(n) + ".png";
        struct stat st;
        // lstat does not follow links, so a dangling link counts as a taken name too; any failure,
        // even a missing folder, ends the search.
        if (lstat(path.c_str(), &st) != 0)
            return path;
    }
}
