#ifndef VEKHOST_GRID_H
#define VEKHOST_GRID_H

struct CBounds;

// The ground grid of the 3D view: a square of lines under the scene, at the
// height of its lowest point, spaced by a power of two; every eighth line
// is brighter.
void DrawGroundGrid(const CBounds& bounds);

#endif
