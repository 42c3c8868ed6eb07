#ifndef VEKHOST_RECORDEDPATH_H
#define VEKHOST_RECORDEDPATH_H

#include <stdint.h>

#include <optional>
#include <string>

#include "gl/drawnpaths.h"

// A recording as the exports write it: its header's values as the file
// holds them (the fields its layout lacks unset), and its nodes as the one
// line strip the plugin draws of it, measured as stats measures it.
struct CRecordedPath
{
    // The layout's name as vyrgen knows it: "v2", "v3-unfixed", "v3-fixed".
    std::string layout;
    int32_t version = 0;
    // The map name's bytes up to its first NUL, at most its field's size.
    std::string mapname;
    int32_t gravity = 0;
    std::optional<int32_t> pmoveFixed;
    std::optional<int32_t> pmoveMsec;
    std::optional<int32_t> gravity2;
    int32_t nodecount = 0;
    CDrawnPaths nodes;
    CDrawnStrip strip = {0, 0, 0};
    CStripStats stats;

    // The time from one node to the next when the recording says it was
    // taken at a fixed rate (pmove_fixed with a positive pmove_msec); 0
    // when it does not say.
    double SecondsPerNode() const;
    const CDrawnPaths::CPoint& Node(size_t i) const { return nodes.Vertices()[i]; }
};

// Reads the recording with the plugin's own loader, so that exactly the
// files it accepts are exported; false with the loader's reason, e.g.
// "cannot export 'a.dat': file too short".
bool ReadRecordedPath(const std::string& file, CRecordedPath& path, std::string& error);

#endif
