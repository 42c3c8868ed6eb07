#include "temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

CTempDir::CTempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern;
    // A name with "0x" in it would read as a pointer to the tests that mask
    // pointers in the logs they compare: such a folder is made again.
    for (int attempt = 0; attempt < 100; attempt++)
    {
        pattern = std::string(base && *base ? base : "/tmp") + "/vyr-test-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            return;
        std::string name = pattern.substr(pattern.size() - 6);
        if (name.find("0x") == std::string::npos)
            break;
        rmdir(pattern.c_str());
    }
    // The real path, as the programs under test see it in getcwd.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(pattern, error);
    mPath = error ? pattern : real.string();
}

CTempDir::~CTempDir()
{
    std::error_code error;
    if (!mPath.empty())
        std::filesystem::remove_all(mPath, error);
}

std::string CTempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::string path = File(name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    return path;
}
