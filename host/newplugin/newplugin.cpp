#include "newplugin.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plugintemplate.h"
#include "services/terminaltext.h"

namespace
{

const char TEMPLATE_NAME[] = "myplugin";
const size_t MAX_NAME_LENGTH = 64;

// The message quotes names and paths as typed: escaped on a terminal.
bool Fail(const std::string& message)
{
    PrintfTerminalText(stderr, "vekhost: %s\n", message.c_str());
    return false;
}

std::string Substituted(const char* text, const std::string& name)
{
    std::string out;
    const size_t length = strlen(TEMPLATE_NAME);
    for (const char* p = text; *p;)
    {
        if (strncmp(p, TEMPLATE_NAME, length) == 0)
        {
            out += name;
            p += length;
        }
        else
            out += *p++;
    }
    return out;
}

// What a run has made so far, in order: a failure takes it all back, so
// that a second run finds things as they were before the first.
typedef std::vector<std::string> CMade;

void TakeBack(const CMade& made)
{
    for (auto path = made.rbegin(); path != made.rend(); ++path)
        remove(path->c_str());
}

// Creates the folder and any missing parents.
bool MakeFolders(const std::string& folder, CMade& made)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0777) == 0)
            made.push_back(part);
        else if (errno != EEXIST)
            return Fail("cannot create the folder '" + part + "': " + strerror(errno));
        if (slash == std::string::npos)
            return true;
    }
}

bool IsEmptyFolder(const std::string& folder, bool& exists)
{
    struct stat st;
    exists = stat(folder.c_str(), &st) == 0;
    if (!exists)
        return true;
    if (!S_ISDIR(st.st_mode))
        return false;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool empty = true;
    while (dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            empty = false;
    closedir(dir);
    return empty;
}

// Writes a new file; an existing one is never replaced.
bool WriteNewFile(const std::string& path, const std::string& text, CMade& made)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail("cannot create '" + path + "': " + strerror(errno));
    made.push_back(path);
    size_t written = 0;
    while (written < text.size())
    {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            close(fd);
            return Fail("cannot write '" + path + "': " + strerror(errno));
        }
        written += n;
    }
    if (close(fd) != 0)
        return Fail("cannot write '" + path + "': " + strerror(errno));
    return true;
}

bool WriteTemplate(const std::string& name, const std::string& folder)
{
    bool exists;
    if (!IsEmptyFolder(folder, exists))
        return Fail("'" + folder + "' is not an empty folder; new-plugin writes only into a new or empty one");
    CMade made;
    if (!exists && !MakeFolders(folder, made))
    {
        TakeBack(made);
        return false;
    }
    for (size_t i = 0; i < g_PluginTemplateCount; i++)
    {
        std::string path = folder + "/" + g_PluginTemplate[i].path;
        size_t slash = path.find_last_of('/');
        if (!MakeFolders(path.substr(0, slash), made) ||
            !WriteNewFile(path, Substituted(g_PluginTemplate[i].text, name), made))
        {
            TakeBack(made);
            return false;
        }
    }
    return true;
}

// NAME becomes the module's file name, its CMake target and the minor name
// of its "plugin" API, so it is kept to a plain word.
bool IsPluginName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_NAME_LENGTH || !isalpha((unsigned char)name[0]))
        return false;
    for (char c : name)
        if (!isalnum((unsigned char)c) && c != '_' && c != '-')
            return false;
    return true;
}

// The names CMake keeps for targets of its own (its generators' and those
// of CTest and CPack, which the template includes): a plugin target named
// so fails at configure. Compared without case, as some generators write
// them in capitals and some file systems ignore case.
const char* const CMAKE_RESERVED_NAMES[] = {
    "all",  "ALL_BUILD", "clean", "edit_cache", "help", "install", "list_install_components", "package",
    "package_source", "preinstall", "rebuild_cache", "RUN_TESTS", "test", "ZERO_CHECK",
};

bool IsCMakeReserved(const std::string& name)
{
    for (const char* reserved : CMAKE_RESERVED_NAMES)
        if (strcasecmp(name.c_str(), reserved) == 0)
            return true;
    return false;
}

} // namespace

int RunNewPlugin(const std::vector<std::string>& args)
{
    if (args.size() != 2)
    {
        fprintf(stderr, "vekhost: new-plugin needs a NAME and a DIR\nusage: vekhost new-plugin NAME DIR\n");
        return 2;
    }
    const std::string& name = args[0];
    const std::string& folder = args[1];
    if (!IsPluginName(name))
    {
        PrintfTerminalText(
            stderr, "vekhost: bad plugin name '%s' (a letter, then letters, digits, '_' or '-'; at most %zu characters)\n",
            name.c_str(), MAX_NAME_LENGTH);
        return 2;
    }
    if (IsCMakeReserved(name))
    {
        fprintf(stderr, "vekhost: bad plugin name '%s' (CMake keeps it for a target of its own)\n", name.c_str());
        return 2;
    }
    if (!WriteTemplate(name, folder))
        return 1;
    PrintfTerminalText(stdout,
                       "vekhost: wrote the plugin project '%s' in %s; its README.md says how to build, test and "
                       "install it\n",
                       name.c_str(), folder.c_str());
    return 0;
}
