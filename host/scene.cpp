/*
 * Grows a box and the reach along each direction as vertices arrive; directions have to be added
 * before the first vertex.
 */
#include "scene.h"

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
    // Read before bounds.Add changes it: reach starts uninitialised, so the first vertex must set
    // it even with a negative dot product.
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
