#ifndef VEKHOST_SCENE_H
#define VEKHOST_SCENE_H

#include "bounds.h"

// What the measuring pass learns of the drawn vertices: the box around them,
// and how far they reach along a few directions (the largest dot product of
// a vertex with each), which is what framing them needs.
struct CSceneExtent
{
    static const int MAX_DIRECTIONS = 4;

    CBounds bounds;
    int directionCount = 0;
    float directions[MAX_DIRECTIONS][3];
    float reach[MAX_DIRECTIONS];

    void AddDirection(const float d[3]);
    void Add(float x, float y, float z);
};

#endif
