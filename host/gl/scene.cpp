#include "scene.h"

#include <math.h>

namespace
{

// Four floats that the compiler keeps in one vector register where the
// machine has them: the box's three axes (the fourth lane unused), or the
// reaches along the four directions.
typedef float CFloat4 __attribute__((vector_size(16)));
static_assert(CSceneExtent::MAX_DIRECTIONS == 4, "the reaches fill one CFloat4");

} // namespace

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
    const float point[1][3] = {{x, y, z}};
    AddBatch(point, 1);
}

void CSceneExtent::AddBatch(const float (*points)[3], size_t count)
{
    // An empty box starts from infinities, which the first point replaces
    // on every lane, as starting from that point would.
    const float inf = INFINITY;
    CFloat4 lo = {inf, inf, inf, inf}, hi = -lo, far = -lo;
    if (!bounds.empty)
    {
        lo = CFloat4{bounds.mins[0], bounds.mins[1], bounds.mins[2], 0};
        hi = CFloat4{bounds.maxs[0], bounds.maxs[1], bounds.maxs[2], 0};
        far = CFloat4{reach[0], reach[1], reach[2], reach[3]};
    }
    // The directions by axis, so that one product serves all four.
    CFloat4 across[3];
    for (int axis = 0; axis < 3; axis++)
        across[axis] = CFloat4{directions[0][axis], directions[1][axis], directions[2][axis], directions[3][axis]};
    size_t taken = 0;
    for (size_t i = 0; i < count; i++)
    {
        float x = points[i][0], y = points[i][1], z = points[i][2];
        if (!IsSceneCoordinate(x) || !IsSceneCoordinate(y) || !IsSceneCoordinate(z))
        {
            skipped++;
            continue;
        }
        taken++;
        const CFloat4 p = {x, y, z, 0};
        lo = p < lo ? p : lo;
        hi = p > hi ? p : hi;
        const CFloat4 r = x * across[0] + y * across[1] + z * across[2];
        far = r > far ? r : far;
    }
    if (taken == 0)
        return;
    bounds.empty = false;
    for (int axis = 0; axis < 3; axis++)
    {
        bounds.mins[axis] = lo[axis];
        bounds.maxs[axis] = hi[axis];
    }
    for (int i = 0; i < MAX_DIRECTIONS; i++)
        reach[i] = far[i];
}

void CSceneExtent::AddCorners(const CBounds& box)
{
    for (int corner = 0; corner < 8; corner++)
        Add((corner & 1 ? box.maxs : box.mins)[0], (corner & 2 ? box.maxs : box.mins)[1],
            (corner & 4 ? box.maxs : box.mins)[2]);
}

void CSceneExtent::Merge(const CSceneExtent& other)
{
    if (other.bounds.empty)
        return;
    for (int axis = 0; axis < 3; axis++)
    {
        bounds.mins[axis] = bounds.empty ? other.bounds.mins[axis] : fminf(bounds.mins[axis], other.bounds.mins[axis]);
        bounds.maxs[axis] = bounds.empty ? other.bounds.maxs[axis] : fmaxf(bounds.maxs[axis], other.bounds.maxs[axis]);
    }
    for (int i = 0; i < MAX_DIRECTIONS; i++)
        reach[i] = bounds.empty ? other.reach[i] : fmaxf(reach[i], other.reach[i]);
    bounds.empty = false;
}
