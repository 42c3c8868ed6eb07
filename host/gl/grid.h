#ifndef VEKHOST_GRID_H
#define VEKHOST_GRID_H

struct CBounds;

// The ground grid of the 3D view: a square of lines under the scene, at the
// height of its lowest point, spaced by a power of two; every eighth line
// is brighter.
void DrawGroundGrid(const CBounds& bounds);

// The grid of a 2D view over the rectangle it shows (across and up, in
// world units), spaced by the power of two that keeps its lines at least
// minPixels apart on a view height pixels tall; every eighth line is
// brighter. Returns the spacing, the grid's scale.
float DrawPlaneGrid(const float mins[2], const float maxs[2], int height, float minPixels);

#endif
