#ifndef VEKHOST_BOUNDS_H
#define VEKHOST_BOUNDS_H

// An axis-aligned box grown point by point; empty until the first point.
struct CBounds
{
    bool empty = true;
    float mins[3] = {0, 0, 0};
    float maxs[3] = {0, 0, 0};

    void Add(float x, float y, float z);
};

#endif
