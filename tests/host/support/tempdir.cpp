/*
 * Creates a uniquely named folder under TMPDIR or /tmp and removes the tree on destruction. When
 * creation fails the path stays empty, and the destructor then removes nothing.
 */
#include "tempdir.h"

#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace
{

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

} // namespace

CTempDir::CTempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vekhost-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The real path, as the programs under test see it in getcwd.
    char real[PATH_MAX];
    if (mkdtemp(name.data()) && realpath(name.data(), real))
        mPath = real;
}

CTempDir::~CTempDir()
{
    // Contents are visited before their folder, which must be empty to be removed; symbolic links
    // are not followed.
    if (!mPath.empty())
        nftw(mPath.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string CTempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::string path = File(name);
    FILE* file = fopen(path.c_str(), "wb");
    if (file)
    {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return path;
}
