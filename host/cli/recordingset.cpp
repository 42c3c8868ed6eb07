/*
 * Turns one argument into a sorted list of regular files: a path that stat finds to be a directory
 * is listed, anything else is taken as a glob pattern. Both ways append unordered to the same
 * vector, and one sort at the end sets the order.
 */
#include "recordingset.h"

#include <dirent.h>
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>

namespace
{

bool IsRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void FolderFiles(const std::string& folder, std::vector<std::string>& files)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    // back() needs a non-empty name; opendir has already failed on an empty one.
    std::string prefix = folder.back() == '/' ? folder : folder + "/";
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && IsRegularFile(prefix + entry->d_name))
            files.push_back(prefix + entry->d_name);
    closedir(dir);
}

void MatchingFiles(const std::string& pattern, std::vector<std::string>& files)
{
    glob_t matches;
    if (glob(pattern.c_str(), GLOB_NOSORT, nullptr, &matches) == 0)
        for (size_t i = 0; i < matches.gl_pathc; i++)
            if (IsRegularFile(matches.gl_pathv[i]))
                files.push_back(matches.gl_pathv[i]);
    globfree(&matches);
}

} // namespace

bool RecordingSet(const std::string& folderOrPattern, std::vector<std::string>& files, std::string& error)
{
    files.clear();
    struct stat st;
    bool folder = stat(folderOrPattern.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (folder)
        FolderFiles(folderOrPattern, files);
    else
        MatchingFiles(folderOrPattern, files);
    std::sort(files.begin(), files.end());
    if (!files.empty())
        return true;
    error = folder ? "no files in the folder '" + folderOrPattern + "'"
                   : "no files match '" + folderOrPattern + "' (a folder, or a pattern such as 'runs/*.dat')";
    return false;
}
