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
// vertex mark (when mark >= 0), and a cross in each layer's colour on the
// same vertex of the layer's first strip (layerPaths holds the layers'
// strips; none when layers is empty), so that runs played back together
// race as ghosts. The matrices the strips were drawn with must still be
// loaded.
void DrawPathMarks(const CDrawnPaths& paths, const CViewport& viewport, bool marks, long mark,
                   const CDrawnPaths& layerPaths, const std::vector<CDrawnLayer>& layers);

// A magenta square with a cross in it on each picked point, over
// everything; the same matrices as for DrawPathMarks.
void DrawPickedMarks(const std::vector<CDrawnPaths::CPoint>& picked, const CViewport& viewport);

// The colour of the index-th layer kept by --compare, as RGB from 0 to 1:
// a fixed palette with no red in it, red being what the plugin draws.
const float* LayerColor(size_t index);

#endif
