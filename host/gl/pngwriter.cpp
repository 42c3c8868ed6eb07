#include "pngwriter.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace
{

std::string Refusal(const std::string& path, const char* reason)
{
    return "cannot write '" + path + "': " + reason;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// libpng reports a failure by jumping back here; no C++ object lives in
// this frame.
bool EncodeRows(FILE* file, int width, int height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool CanWriteFile(const std::string& path, std::string& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
        {
            error = Refusal(path, "it is a folder");
            return false;
        }
        if (access(path.c_str(), W_OK) != 0)
        {
            error = Refusal(path, strerror(errno));
            return false;
        }
        return true;
    }
    std::string folder = FolderOf(path);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        error = Refusal(path, "no such folder");
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0)
    {
        error = Refusal(path, strerror(errno));
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba, std::string& error)
{
    std::vector<unsigned char> rgb((size_t)width * height * 3);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; y++)
    {
        const unsigned char* src = rgba + (size_t)(height - 1 - y) * width * 4;
        unsigned char* dst = &rgb[(size_t)y * width * 3];
        for (int x = 0; x < width; x++)
            memcpy(dst + x * 3, src + x * 4, 3);
        rows[y] = dst;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
    {
        error = Refusal(path, strerror(errno));
        return false;
    }
    bool encoded = EncodeRows(file, width, height, rows.data());
    bool closed = fclose(file) == 0;
    if (!encoded || !closed)
    {
        error = Refusal(path, encoded ? strerror(errno) : "PNG encoding failed");
        return false;
    }
    return true;
}
