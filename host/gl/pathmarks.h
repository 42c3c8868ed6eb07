#ifndef VEKHOST_PATHMARKS_H
#define VEKHOST_PATHMARKS_H

#include <stddef.h>

#include <vector>

#include "drawnpaths.h"

struct CViewport;

// What the host draws over the plugins' line strips in the 3D view, in
// pixels of the viewport whatever the zoom: a hollow green square on each
// strip's first vertex and a white one on its last (hollow, so that the
// path's own ends stay visible), white chevrons pointing the way at a few
// places along it (with marks), and a cyan cross on the first strip's
// vertex mark (when mark >= 0). A layer of --compare is marked the same
// way in its own colour, its end a diamond. The matrices the strips were
// drawn with must still be loaded.
struct CMarkedPaths
{
    const CDrawnPaths* paths;
    size_t firstStrip;
    size_t stripCount;
    // The layer's colour; null for the shown file.
    const float* color;
};
void DrawPathMarks(const std::vector<CMarkedPaths>& runs, const CViewport& viewport, bool marks, long mark);

// The colour of the index-th layer kept by --compare, as RGB from 0 to 1:
// twelve hues with no red among them, red being what the plugin draws,
// then the same twelve darker; past 24 layers the colours come round again.
const float* LayerColor(size_t index);

// A magenta square with a cross in it on each picked point, over
// everything; the same matrices as for DrawPathMarks.
void DrawPickedMarks(const std::vector<CDrawnPaths::CPoint>& picked, const CViewport& viewport);

#endif
