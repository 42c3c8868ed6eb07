/*
 * Tells module files from module folders, brings their paths into the form their users need, and
 * finds the default folder from the running program's location.
 */
#include "modulepath.h"

#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string ProgramFolder()
{
    char path[PATH_MAX];
    // readlink writes no closing NUL, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string program(path, length);
    size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

} // namespace

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsModuleFileArgument(const std::string& path)
{
    struct stat st;
    // What exists is judged by its type alone: a folder named "x.so" stays a folder.
    if (stat(path.c_str(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    return path.size() > 3 && strcasecmp(path.c_str() + path.size() - 3, ".so") == 0;
}

std::string AsModuleFile(const std::string& path)
{
    return path.find('/') == std::string::npos ? "./" + path : path;
}

std::string AsSearchPath(const std::string& folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

std::string DefaultModulePath()
{
    std::string folder = ProgramFolder();
    std::string beside = folder + "/modules/";
    return IsFolder(beside) ? beside : folder + "/../lib/vekhost/modules/";
}
