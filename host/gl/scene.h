#ifndef VEKHOST_SCENE_H
#define VEKHOST_SCENE_H

#include <math.h>
#include <stddef.h>

// How far from the origin a coordinate may lie and still be framed or stood
// at: 2^24, beyond which a float no longer holds every whole unit, and far
// enough from the float range that sums and squares of such coordinates
// stay finite.
const float SCENE_LIMIT = 16777216.0f;

// Whether a value is a usable coordinate: finite and within SCENE_LIMIT
// (NaN fails the comparison, an infinity exceeds the limit).
inline bool IsSceneCoordinate(float v)
{
    return fabsf(v) <= SCENE_LIMIT;
}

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
// a vertex with each), which is what framing them needs. Vertices that are
// not usable coordinates (NaN, infinite, or beyond SCENE_LIMIT) are left
// out and counted: one of them would make the whole framing NaN.
struct CSceneExtent
{
    static const int MAX_DIRECTIONS = 4;

    CBounds bounds;
    int directionCount = 0;
    // Unused directions stay zero, so that Add may run over all of them.
    float directions[MAX_DIRECTIONS][3] = {};
    float reach[MAX_DIRECTIONS] = {};
    long skipped = 0;

    void AddDirection(const float d[3]);
    void Add(float x, float y, float z);
    // Adds count points at once, as Add would one by one: the measuring
    // pass hands its vertices over in batches, so that the box and the
    // reaches stay in registers over each batch.
    void AddBatch(const float (*points)[3], size_t count);
    // Adds the eight corners of a box that is not empty.
    void AddCorners(const CBounds& box);
    // Grows to hold what other holds, measured along the same directions.
    void Merge(const CSceneExtent& other);
};

#endif
