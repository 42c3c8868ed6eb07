#include "scene.h"

#include <math.h>
#include <stdio.h>

bool IsSceneCoordinate(float v)
{
    return isfinite(v) && fabsf(v) <= SCENE_LIMIT;
}

void CBounds::Add(float x, float y, float z)
{
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; i++)
    {
        if (empty || p[i] < mins[i])
            mins[i] = p[i];
        if (empty || p[i] > maxs[i])
            maxs[i] = p[i];
    }
    empty = false;
}

void CSceneExtent::ReportSkipped() const
{
    static bool reported = false;
    if (skipped == 0 || reported)
        return;
    reported = true;
    fflush(stdout);
    fprintf(stderr,
            "vekhost: warning: %ld drawn vertices are not finite or lie beyond %.0f on an axis; they are left out of "
            "the framing\n",
            skipped, SCENE_LIMIT);
}

void CSceneExtent::AddDirection(const float d[3])
{
    if (directionCount == MAX_DIRECTIONS)
        return;
    for (int i = 0; i < 3; i++)
        directions[directionCount][i] = d[i];
    directionCount++;
}

void CSceneExtent::Add(float x, float y, float z)
{
    if (!IsSceneCoordinate(x) || !IsSceneCoordinate(y) || !IsSceneCoordinate(z))
    {
        skipped++;
        return;
    }
    // Runs once per vertex of a measuring pass: after the first vertex, one
    // branch-free pass over the box and the reaches.
    if (bounds.empty)
    {
        bounds.Add(x, y, z);
        for (int i = 0; i < MAX_DIRECTIONS; i++)
            reach[i] = x * directions[i][0] + y * directions[i][1] + z * directions[i][2];
        return;
    }
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; i++)
    {
        bounds.mins[i] = p[i] < bounds.mins[i] ? p[i] : bounds.mins[i];
        bounds.maxs[i] = p[i] > bounds.maxs[i] ? p[i] : bounds.maxs[i];
    }
    for (int i = 0; i < MAX_DIRECTIONS; i++)
    {
        float r = x * directions[i][0] + y * directions[i][1] + z * directions[i][2];
        reach[i] = r > reach[i] ? r : reach[i];
    }
}
