// Writes the fuzz targets' seed corpora: fuzz_seeds <directory> makes one
// subdirectory per target.

#include "seeds.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace
{

// An existing directory is accepted, so a second run into the same place overwrites the seeds
// there. Only the last part of the path is made, so the parent must exist. The path comes back so
// that the call can stand as a seed function's argument.
std::string make_dir(const std::string& dir)
{
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
    {
        fprintf(stderr, "fuzz_seeds: cannot make %s\n", dir.c_str());
        exit(1);
    }
    return dir;
}

} // namespace

void seed_write(const std::string& dir, const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    bool written = f && (bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    // The file is closed even after a short write, because fclose is tested before the written
    // flag. Its result counts too: buffered bytes may only fail to reach the disk there.
    if (!f || fclose(f) != 0 || !written)
    {
        fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
        exit(1);
    }
}

void seed_write_text(const std::string& dir, const std::string& name, const std::string& text)
{
    seed_write(dir, name, std::vector<unsigned char>(text.begin(), text.end()));
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: fuzz_seeds <directory>\n");
        return 2;
    }
    // The root comes first, as each later call makes one level below it.
    std::string root = make_dir(argv[1]);
    seed_vyr_load(make_dir(root + "/vyr_load"));
    seed_vonex_config(make_dir(root + "/vonex_config"));
    seed_api_manager(make_dir(root + "/api_manager"));
    seed_host_options(make_dir(root + "/host_options"));
    seed_terminal_text(make_dir(root + "/terminal_text"));
    seed_module_file(make_dir(root + "/module_file"));
    seed_config_path(make_dir(root + "/config_path"));
    seed_validate_options(make_dir(root + "/validate_options"));
    return 0;
}
