/*
 * Loads a recording with vyr_load and copies its header values and node positions into a
 * CRecordedPath that outlives the loader's data. The reason for a refusal travels by way of a
 * file-wide string that the loader's report function fills, so two reads must not run at the same
 * time.
 */
#include "recordedpath.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <GL/gl.h>

#include "vyrformat.h"
#include "vyrlib.h"

namespace
{

// The loader reports through a printf-like function without a context:
// its last line is kept here, for the reason of a refusal.
std::string g_loaderLine;

// Lines beyond 511 characters are cut, and blank ones are skipped so that they do not replace the
// last real message.
void KeepLoaderLine(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string line = text;
    if (line.empty() || line == "\n")
        return;
    g_loaderLine = line;
}

// "vyrview: file too short\n" becomes "file too short".
std::string LoaderReason()
{
    std::string reason = g_loaderLine;
    const std::string prefix = "vyrview: ";
    if (reason.compare(0, prefix.size(), prefix) == 0)
        reason.erase(0, prefix.size());
    while (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    return reason;
}

std::optional<int32_t> FieldOf(const int32_t* field)
{
    return field ? std::optional<int32_t>(*field) : std::nullopt;
}

// Version and header size must both match a row; with no match the name is empty.
const char* LayoutName(const vyr_t& vyr)
{
    for (const vyrlayout_t& row : VYR_LAYOUTS)
        if (row.version == *vyr.version && (int32_t)row.headersize == vyr.headersize)
            return row.name;
    return "";
}

bool TakeNodes(const vyr_t& vyr, CRecordedPath& path)
{
    path.nodes.Clear();
    path.nodes.Begin(GL_LINE_STRIP);
    const unsigned char* node = static_cast<const unsigned char*>(vyr.nodes) + VYR_NODE_OFS_POSITION;
    for (int32_t i = 0; i < *vyr.nodecount; i++, node += vyr.nodesize)
    {
        float xyz[3];
        // Copied bytewise, since a node's position need not be aligned for a float.
        memcpy(xyz, node, sizeof xyz);
        if (!path.nodes.Add(xyz[0], xyz[1], xyz[2]))
            return false;
    }
    path.nodes.End();
    path.strip = path.nodes.Strips().back();
    path.stats = MeasureStrip(path.nodes, path.strip);
    return true;
}

} // namespace

double CRecordedPath::SecondsPerNode() const
{
    // A fixed rate of 8 msec gives 0.008; an unset field counts as 0.
    return pmoveFixed.value_or(0) && pmoveMsec.value_or(0) > 0 ? *pmoveMsec / 1000.0 : 0.0;
}

bool ReadRecordedPath(const std::string& file, CRecordedPath& path, std::string& error)
{
    vyr_t vyr = {};
    g_loaderLine.clear();
    if (!vyr_load(&vyr, file.c_str(), KeepLoaderLine))
    {
        // The system says better than the loader why a file did not open.
        int openError = errno;
        // errno is read before this, as the string work could change it.
        std::string reason = LoaderReason();
        error = "cannot export '" + file + "': " + (reason == "fopen failed" ? strerror(openError) : reason);
        return false;
    }
    path.layout = LayoutName(vyr);
    path.version = *vyr.version;
    // A name that fills its whole field has no NUL, so the length is bounded.
    path.mapname.assign(vyr.mapname, strnlen(vyr.mapname, VYR_MAPNAME_SIZE));
    path.gravity = *vyr.gravity;
    path.pmoveFixed = FieldOf(vyr.pmove_fixed);
    path.pmoveMsec = FieldOf(vyr.pmove_msec);
    path.gravity2 = FieldOf(vyr.gravity2);
    path.nodecount = *vyr.nodecount;
    bool taken = TakeNodes(vyr, path);
    // The values and nodes are copied by now, and the loader's data is released whether or not the
    // nodes fitted in memory.
    vyr_cleanup(&vyr);
    if (!taken)
        error = "no memory left to export '" + file + "'";
    return taken;
}
