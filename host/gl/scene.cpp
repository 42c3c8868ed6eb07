#include "scene.h"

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
    bool first = bounds.empty;
    bounds.Add(x, y, z);
    for (int i = 0; i < directionCount; i++)
    {
        const float* d = directions[i];
        float r = x * d[0] + y * d[1] + z * d[2];
        if (first || r > reach[i])
            reach[i] = r;
    }
}
