#ifndef VEKHOST_SCENE_H
#define VEKHOST_SCENE_H

// An axis-aligned box grown point by point; empty until the first point.
struct CBounds
{
    bool empty = true;
    float mins[3] = {0, 0, 0};
    float maxs[3] = {0, 0, 0};

    void Add(float x, float y, float z);
};

// What the measuring pass learns of the drawn vertices: the box around them,
// and how far they reach along a few directions (the largest dot product of
// a vertex with each), which is what framing them needs.
struct CSceneExtent
{
    static const int MAX_DIRECTIONS = 4;

    CBounds bounds;
    int directionCount = 0;
    // Unused directions stay zero, so that Add may run over all of them.
    float directions[MAX_DIRECTIONS][3] = {};
    float reach[MAX_DIRECTIONS] = {};

    void AddDirection(const float d[3]);
    void Add(float x, float y, float z);
};

#endif
