/*
 * Gives the fuzz targets message sinks, scratch files and a way to stop. The first
 * fuzz_scratch_path call makes the directory and registers its removal; every path handed out is
 * remembered, because the exit handler must unlink the files before rmdir can succeed.
 */
#include "fuzz_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace
{

std::string g_scratch_dir;
std::vector<std::string> g_scratch_files;

void remove_scratch()
{
    for (const std::string& file : g_scratch_files)
        unlink(file.c_str());
    rmdir(g_scratch_dir.c_str());
}

} // namespace

void fuzz_discard_vprintf(const char* format, va_list args)
{
    // The size limits what is stored, not what is read: vsnprintf still formats the rest to work
    // out the full length.
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
}

void fuzz_discard_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    fuzz_discard_vprintf(format, args);
    va_end(args);
}

std::string fuzz_scratch_path(const char* name)
{
    if (g_scratch_dir.empty())
    {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vyrfuzz.XXXXXX";
        std::vector<char> dir(pattern.begin(), pattern.end());
        dir.push_back('\0');
        if (!mkdtemp(dir.data()))
            fuzz_fail("cannot make a scratch directory");
        g_scratch_dir = dir.data();
        atexit(remove_scratch);
    }
    std::string path = g_scratch_dir + "/" + name;
    g_scratch_files.push_back(path);
    return path;
}

void fuzz_write_file(const std::string& path, const unsigned char* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        fuzz_fail("cannot write the input file");
    bool written = size == 0 || fwrite(data, 1, size, f) == size;
    // Buffered bytes may reach the file only in fclose, so its result counts too.
    if (fclose(f) != 0 || !written)
        fuzz_fail("cannot write the input file");
}

void fuzz_fail(const char* what)
{
    fprintf(stderr, "fuzz invariant broken: %s\n", what);
    abort();
}
