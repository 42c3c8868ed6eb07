/*
 * Puts module copies, folders and links on disk with chosen modes and owners, and builds the
 * refusal text to compare with. Contents are written while folders are still open to the owner,
 * and restrictive modes come afterwards. The fatal assertions return early, which works only in
 * void functions, so PlaceModule hands its path back by reference.
 */
#include "trust_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "read_file.h"

namespace
{

// Not the user running the tests, nor root.
const uid_t OTHER_USER = 4321;

} // namespace

void PlaceModule(const CTempDir& dir, const std::string& source, const std::string& name,
                 const CModulePlacement& placement, std::string& path)
{
    std::string folder = dir.File("modules");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << ReadFile(source);
    ASSERT_EQ(0, chmod(path.c_str(), placement.fileMode));
    // The folder comes after the file: without search permission on it, the file's chmod could
    // fail.
    ASSERT_EQ(0, chmod(folder.c_str(), placement.folderMode));
    if (placement.otherFile)
    {
        // A group of -1 leaves the group unchanged.
        ASSERT_EQ(0, chown(path.c_str(), OTHER_USER, (gid_t)-1));
    }
    if (placement.otherFolder)
    {
        ASSERT_EQ(0, chown(folder.c_str(), OTHER_USER, (gid_t)-1));
    }
}

std::string UntrustedRefusal(const std::string& path, std::string reason)
{
    // Only the first "%F" is replaced: for "/t/modules/a.so", "%F is open" becomes "/t/modules is
    // open".
    size_t at = reason.find("%F");
    if (at != std::string::npos)
        reason.replace(at, 2, path.substr(0, path.rfind('/')));
    return "dlopen '" + path + "' failed\n  dlerror: 'untrusted: " + reason + "'\n";
}

void BuildLayout(const CTempDir& dir, const std::string& module, const std::vector<CLayoutEntry>& entries)
{
    std::string bytes = ReadFile(module);
    for (const CLayoutEntry& entry : entries)
    {
        std::string path = dir.File(entry.path);
        if (entry.kind == 'd')
        {
            ASSERT_EQ(0, mkdir(path.c_str(), 0700)) << path;
        }
        else if (entry.kind == 'l')
        {
            // A target without "%D" is used as written, so a relative link stays relative.
            ASSERT_EQ(0, symlink(InDir(dir, entry.target).c_str(), path.c_str())) << path;
        }
        else
        {
            std::ofstream(path, std::ios::binary) << bytes;
            ASSERT_EQ(0, chmod(path.c_str(), entry.mode)) << path;
        }
    }
    // Backwards, so a folder listed after its parent gets its mode while the parent can still be
    // entered.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->kind == 'd')
        {
            ASSERT_EQ(0, chmod(dir.File(entry->path).c_str(), entry->mode)) << entry->path;
        }
}

std::string InDir(const CTempDir& dir, std::string text)
{
    for (size_t at = text.find("%D"); at != std::string::npos; at = text.find("%D", at))
        text.replace(at, 2, dir.Path());
    return text;
}
