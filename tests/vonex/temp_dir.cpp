/*
 * Makes, fills and removes a test's scratch directory with GLib.
 */
#include "temp_dir.h"

#include <stdio.h>

#include <glib.h>
#include <glib/gstdio.h>

TempDir::TempDir()
{
    gchar* path = g_dir_make_tmp("vonex-test-XXXXXX", nullptr);
    // If no directory could be made, path is null and a fixed name takes its place; g_free accepts
    // null.
    mPath = std::string(path ? path : "/nonexistent") + "/";
    g_free(path);
}

TempDir::~TempDir()
{
    GDir* dir = g_dir_open(mPath.c_str(), 0, nullptr);
    if (!dir)
        return;
    // The directory must be empty before g_rmdir can remove it.
    while (const gchar* name = g_dir_read_name(dir))
        g_remove((mPath + name).c_str());
    g_dir_close(dir);
    g_rmdir(mPath.c_str());
}

std::string TempDir::Write(const std::string& name, const std::string& content) const
{
    std::string path = mPath + name;
    g_file_set_contents(path.c_str(), content.data(), (gssize)content.size(), nullptr);
    return path;
}
