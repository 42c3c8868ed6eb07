/*
 * Stretches the box to each point; the first replaces the zero corners outright.
 */
#include "bounds.h"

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
