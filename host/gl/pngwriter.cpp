#include "pngwriter.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/param.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "removedonsignal.h"
#include "services/regularfile.h"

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

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole name is checked here, so that a name the system would refuse
// fails before anything runs rather than after every action; the system's
// own words say why. The temporary file is named so that it is never longer
// than the picture's own name allows.
bool NameFits(const std::string& path, const std::string& folder)
{
    long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    return path.size() < PATH_MAX && NameOf(path).size() <= (size_t)(nameMax > 0 ? nameMax : NAME_MAX);
}

// Where the picture really goes: links are followed one by one, as cp
// writes through them, so that the picture replaces the file a link names
// rather than the link, and a link to no file yet makes that file. False
// with the system's reason when the links go round in a loop.
bool Target(const std::string& path, std::string& target, std::string& reason)
{
    target = path;
    for (int links = 0; links <= MAXSYMLINKS; links++)
    {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char link[PATH_MAX];
        ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
        if (length < 0)
            return true;
        link[length] = '\0';
        target = link[0] == '/' ? std::string(link) : FolderOf(target) + "/" + link;
    }
    reason = strerror(ELOOP);
    return false;
}

// What libpng writes goes through here, so that a failing write keeps the
// system's reason.
struct CPngSink
{
    FILE* file;
    int error;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length)
{
    CPngSink* sink = static_cast<CPngSink*>(png_get_io_ptr(png));
    if (fwrite(data, 1, length, sink->file) != length)
    {
        sink->error = errno ? errno : EIO;
        png_error(png, "write failed");
    }
}

void FlushSink(png_structp png)
{
    CPngSink* sink = static_cast<CPngSink*>(png_get_io_ptr(png));
    if (fflush(sink->file) != 0)
    {
        sink->error = errno ? errno : EIO;
        png_error(png, "write failed");
    }
}

// libpng's own handler would print its message before jumping back; the
// caller reports the failure in one line, with the system's reason.
void JumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The picture is bottom-up RGBA; a PNG's rows are top-down RGB. Each row is
// converted into the one row buffer as it is written, rather than the whole
// picture first: a copy that size is some 600 fresh pages to fault in, for
// a small picture a few percent of the run.
void ConvertRow(const unsigned char* rgba, int width, int height, int y, png_bytep row)
{
    const unsigned char* src = rgba + (size_t)(height - 1 - y) * width * 4;
    for (int x = 0; x < width; x++)
        memcpy(row + x * 3, src + x * 4, 3);
}

// libpng reports a failure by jumping back here; no C++ object lives in
// this frame.
bool EncodeRows(CPngSink& sink, int width, int height, const unsigned char* rgba, png_bytep row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, nullptr);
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
    png_set_write_fn(png, &sink, WriteToSink, FlushSink);
    // A view is mostly flat background and grid, which deflate packs well
    // unfiltered; libpng's default (level 6, every filter tried on every
    // row) takes four times as long for a file a quarter smaller.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
    {
        ConvertRow(rgba, width, height, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The mode a new file would get, or the mode of the picture it replaces.
mode_t PictureMode(const std::string& target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes what encode makes into an open temporary file, flushed to the
// disk; the system's reason on failure.
bool WriteTemporary(int fd, const std::function<bool(FILE*, int&)>& encode, std::string& reason)
{
    FILE* file = fdopen(fd, "wb");
    if (!file)
    {
        reason = strerror(errno);
        close(fd);
        return false;
    }
    int error = 0;
    bool ok = encode(file, error);
    if (ok && (fflush(file) != 0 || ferror(file) || fsync(fileno(file)) != 0))
    {
        error = errno ? errno : EIO;
        ok = false;
    }
    if (fclose(file) != 0 && ok)
    {
        error = errno;
        ok = false;
    }
    if (!ok)
        reason = error ? strerror(error) : "PNG encoding failed";
    return ok;
}

} // namespace

bool CanWriteFile(const std::string& path, std::string& error)
{
    std::string folder = FolderOf(path);
    if (!NameFits(path, folder))
    {
        error = Refusal(path, strerror(ENAMETOOLONG));
        return false;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
        {
            error = Refusal(path, "it is a folder");
            return false;
        }
        if (!IsOpenableFile(path))
        {
            error = Refusal(path, NOT_A_REGULAR_FILE);
            return false;
        }
        if (access(path.c_str(), W_OK) != 0)
        {
            error = Refusal(path, strerror(errno));
            return false;
        }
    }
    // A loop of links is refused when the picture is written.
    std::string target, reason;
    if (Target(path, target, reason))
        folder = FolderOf(target);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        error = Refusal(path, "no such folder");
        return false;
    }
    // The picture is written beside its target and renamed over it.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
    {
        error = Refusal(path, strerror(errno));
        return false;
    }
    return true;
}

bool WriteFileAside(const std::string& path, const std::function<bool(FILE*, int&)>& encode, std::string& error)
{
    if (!IsOpenableFile(path))
    {
        error = Refusal(path, NOT_A_REGULAR_FILE);
        return false;
    }
    // Written whole beside the target, then renamed over it: a failure
    // half-way leaves the previous file as it was.
    std::string target, reason;
    if (!Target(path, target, reason))
    {
        error = Refusal(path, reason.c_str());
        return false;
    }
    // A signal that ends the run while the file is written removes it.
    std::string temporary = FolderOf(target) + "/.vekhost-XXXXXX";
    int fd = CreateRemovedOnSignal(temporary);
    if (fd < 0)
    {
        error = Refusal(path, strerror(errno));
        return false;
    }
    if (fchmod(fd, PictureMode(target)) != 0)
    {
        reason = strerror(errno);
        close(fd);
    }
    else if (WriteTemporary(fd, encode, reason) && rename(temporary.c_str(), target.c_str()) != 0)
        reason = strerror(errno);
    if (!reason.empty())
        unlink(temporary.c_str());
    ForgetRemovedOnSignal();
    if (reason.empty())
        return true;
    error = Refusal(path, reason.c_str());
    return false;
}

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba, std::string& error)
{
    std::vector<unsigned char> row((size_t)width * 3);
    return WriteFileAside(
        path,
        [&](FILE* file, int& failure) {
            CPngSink sink = {file, 0};
            bool ok = EncodeRows(sink, width, height, rgba, row.data());
            failure = sink.error;
            return ok;
        },
        error);
}
