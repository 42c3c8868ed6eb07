#ifndef VEKHOST_VIEWSTATUS_H
#define VEKHOST_VIEWSTATUS_H

#include <stddef.h>

#include <string>
#include <vector>

// The status line in at most width characters: head (the view), middle
// (plugin, file, console) and tail (vertex count, frame time) joined with
// " | "; what does not fit is cut from the middle of middle, marked "..",
// and head and tail stay whole while they fit at all.
std::string FitStatus(const std::string& head, const std::string& middle, const std::string& tail, size_t width);

// What the status line tells, as the window knows it at a frame.
struct CStatusFacts
{
    // The view shown, e.g. "XY top" or "3D from above".
    std::string view;
    // Said first when the view shows nothing of what is loaded, and why.
    std::string hint;
    std::string plugin;
    // The shown file's name without its folder; "" when none is shown.
    std::string file;
    // The map its header names; "" when none.
    std::string map;
    // The plugin's last console line.
    std::string console;
    // The cross, when it is on a vertex of the timeline's strip.
    bool marked = false;
    size_t vertex = 0;
    size_t lastVertex = 0;
    double position[3] = {0, 0, 0};
    double along = 0;
    // The playback, e.g. "playing x2 looped"; "" until it first plays.
    std::string playback;
    // How far each --compare layer (by its file's name) is ahead of the
    // plugin's path at the cross's node, as the cross plays: in nodes and
    // in distance along, below 0 when it lags.
    struct CLead
    {
        std::string name;
        long nodes;
        double distance;
    };
    std::vector<CLead> leads;
    // What the last click picked, as DescribePicked says it; "" for nothing.
    std::string picked;
    size_t vertices = 0;
    // The last frame's drawing time, when --fps asks for it; below 0: not shown.
    double frameMs = -1;
};

// The status line of at most width characters: the console line is
// shortened at its end first, and left out when there is no room for it,
// so that the file's and the map's names stay whole; then FitStatus fits it.
std::string StatusLine(const CStatusFacts& facts, size_t width);

#endif
