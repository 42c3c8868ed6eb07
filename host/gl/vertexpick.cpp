/*
 * Finds the drawn vertex that lands nearest to a window position by searching the grid cells along
 * the line of sight. Build bounds the path strips' finite vertices, picks a cell size and sorts
 * the vertex indices by cell. Nearest turns the window position into a world line through the
 * inverse matrix, cuts it to the grid's box, walks it in small steps and projects the vertices of
 * the cells around each step. Build has to come first, and the paths must outlive the index
 * unchanged, as it keeps a pointer to them and indices into them.
 */
#include "vertexpick.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace
{

// At most this many cells: four bytes each, and a dense grid over a path
// leaves most of them empty.
const size_t MAX_CELLS = 1 << 22;

// A query walks its line of sight in steps of half a cell, and never more
// steps than this, however the line and the grid meet.
const size_t MAX_STEPS = 1 << 16;

// out = a * b, column-major.
void Multiply(const float a[16], const float b[16], double out[16])
{
    for (int column = 0; column < 4; column++)
        for (int row = 0; row < 4; row++)
        {
            double sum = 0;
            for (int k = 0; k < 4; k++)
                sum += (double)a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

// Gauss-Jordan elimination with partial pivoting; false for a matrix that
// has no inverse.
bool Invert(const double m[16], double out[16])
{
    double a[4][8];
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
        {
            a[row][column] = m[column * 4 + row];
            a[row][column + 4] = row == column;
        }
    for (int column = 0; column < 4; column++)
    {
        int pivot = column;
        for (int row = column + 1; row < 4; row++)
            if (fabs(a[row][column]) > fabs(a[pivot][column]))
                pivot = row;
        // Written as a negated test so that a NaN pivot is refused along with a zero one.
        if (!(fabs(a[pivot][column]) > 0))
            return false;
        std::swap(a[pivot], a[column]);
        double scale = a[column][column];
        for (int k = 0; k < 8; k++)
            a[column][k] /= scale;
        for (int row = 0; row < 4; row++)
            if (row != column && a[row][column] != 0)
            {
                double factor = a[row][column];
                for (int k = 0; k < 8; k++)
                    a[row][k] -= factor * a[column][k];
            }
    }
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            out[column * 4 + row] = a[row][column + 4];
    return true;
}

void Transform(const double m[16], const double in[4], double out[4])
{
    for (int row = 0; row < 4; row++)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

// The view's matrices put together and taken apart again: window to world
// for the line of sight, world to window for each vertex looked at.
struct CSight
{
    double forward[16];
    double backward[16];
    double width;
    double height;

    // The world point under window position (x, y) at normalised depth z.
    bool Unproject(double x, double y, double z, double p[3]) const
    {
        // Pixels become the range -1..1: in a view 800 wide, x = 600 gives 2 * 600 / 800 - 1 =
        // 0.5. Project does the reverse.
        double ndc[4] = {2 * x / width - 1, 2 * y / height - 1, z, 1}, world[4];
        Transform(backward, ndc, world);
        if (!(fabs(world[3]) > 0))
            return false;
        for (int axis = 0; axis < 3; axis++)
            p[axis] = world[axis] / world[3];
        return true;
    }
    // Window position and normalised depth of a world point.
    bool Project(const double p[3], double& x, double& y, double& z) const
    {
        double world[4] = {p[0], p[1], p[2], 1}, clip[4];
        Transform(forward, world, clip);
        // With w at or below zero the point is not in front of the eye, and dividing by a negative
        // w would mirror it into the window.
        if (!(clip[3] > 0))
            return false;
        x = (clip[0] / clip[3] + 1) * width / 2;
        y = (clip[1] / clip[3] + 1) * height / 2;
        z = clip[2] / clip[3];
        return true;
    }
};

double Distance(const double a[3], const double b[3])
{
    return sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Narrows [t0, t1] of the line from a along d to the part inside the box
// lo..hi; false when no part is.
bool Clip(const double a[3], const double d[3], const double lo[3], const double hi[3], double& t0, double& t1)
{
    for (int axis = 0; axis < 3; axis++)
    {
        // The line hardly moves along this axis, so dividing by d would blow up; its start decides
        // alone.
        if (fabs(d[axis]) < 1e-300)
        {
            if (a[axis] < lo[axis] || a[axis] > hi[axis])
                return false;
            continue;
        }
        double u = (lo[axis] - a[axis]) / d[axis], v = (hi[axis] - a[axis]) / d[axis];
        t0 = std::max(t0, std::min(u, v));
        t1 = std::min(t1, std::max(u, v));
    }
    return t0 <= t1;
}

} // namespace

// With mOrder empty, Nearest returns before it reads mpPaths, so the null pointer is not followed.
void CVertexPick::Clear()
{
    mpPaths = nullptr;
    mStarts.clear();
    mOrder.clear();
    mSeen.clear();
}

// x runs fastest: with mCells of 4, 3 and 2, cell (1, 2, 1) is (1 * 3 + 2) * 4 + 1 = 21. Nearest
// works out the same number on its own, so the two must change together.
size_t CVertexPick::CellOf(const float p[3]) const
{
    size_t cell = 0;
    for (int axis = 2; axis >= 0; axis--)
    {
        // The clamp puts a vertex on the box's upper face into the last cell.
        int i = (int)((p[axis] - mMins[axis]) / mCell);
        cell = cell * mCells[axis] + (size_t)std::min(std::max(i, 0), mCells[axis] - 1);
    }
    return cell;
}

void CVertexPick::Build(const CDrawnPaths& paths)
{
    Clear();
    mpPaths = &paths;
    const CPointStore& points = paths.Vertices();
    std::vector<uint32_t> indexed;
    float maxs[3] = {0, 0, 0};
    for (const CDrawnStrip& strip : paths.Strips())
    {
        if (!IsPath(strip))
            continue;
        for (size_t i = strip.first; i < strip.first + strip.count; i++)
        {
            const float* v = points[i].v;
            // A NaN or infinite coordinate would spoil the bounds and has no cell, so such a
            // vertex is left out of the index.
            if (!isfinite(v[0]) || !isfinite(v[1]) || !isfinite(v[2]))
                continue;
            for (int axis = 0; axis < 3; axis++)
            {
                if (indexed.empty() || v[axis] < mMins[axis])
                    mMins[axis] = v[axis];
                if (indexed.empty() || v[axis] > maxs[axis])
                    maxs[axis] = v[axis];
            }
            indexed.push_back((uint32_t)i);
        }
    }
    if (indexed.empty())
        return;
    // The smallest cell whose grid over the box keeps within the cells
    // allowed (about one cell a vertex), found by halving the range.
    double extent[3], largest = 0;
    for (int axis = 0; axis < 3; axis++)
    {
        extent[axis] = (double)maxs[axis] - mMins[axis];
        largest = std::max(largest, extent[axis]);
    }
    size_t allowed = std::min(std::max(indexed.size(), (size_t)1), MAX_CELLS);
    // When the vertices coincide, largest is 0: the search is skipped and a cell of size 1 makes a
    // one-cell grid.
    double lo = largest / (double)allowed, hi = largest > 0 ? largest : 1;
    for (int round = 0; round < 60 && largest > 0; round++)
    {
        double mid = sqrt(lo * hi);
        double cells = 1;
        for (double e : extent)
            cells *= floor(e / mid) + 1;
        (cells <= (double)allowed ? hi : lo) = mid;
    }
    mCell = (float)hi;
    for (int axis = 0; axis < 3; axis++)
        mCells[axis] = (int)std::min(floor(extent[axis] / mCell) + 1, (double)allowed);
    size_t cells = (size_t)mCells[0] * mCells[1] * mCells[2];
    // A counting sort: counts go one slot ahead, so that summing turns them into starts. Cells of
    // 2, 0 and 3 vertices give 0, 2, 2, 5.
    mStarts.assign(cells + 1, 0);
    for (uint32_t i : indexed)
        mStarts[CellOf(points[i].v) + 1]++;
    for (size_t c = 0; c < cells; c++)
        mStarts[c + 1] += mStarts[c];
    mOrder.resize(indexed.size());
    // Write positions advance in a copy, since mStarts must keep the cell boundaries for Nearest.
    std::vector<uint32_t> next(mStarts.begin(), mStarts.end() - 1);
    for (uint32_t i : indexed)
        mOrder[next[CellOf(points[i].v)]++] = i;
    mSeen.assign(cells, 0);
    mQuery = 0;
}

// hit is written only on success. Though const, the call changes mQuery and mSeen, so two calls on
// one index must not overlap.
bool CVertexPick::Nearest(const CScreenProjection& screen, float x, float y, float radius, CVertexHit& hit) const
{
    if (mOrder.empty() || screen.width <= 0 || screen.height <= 0)
        return false;
    CSight sight;
    Multiply(screen.projection, screen.model, sight.forward);
    if (!Invert(sight.forward, sight.backward))
        return false;
    sight.width = screen.width;
    sight.height = screen.height;
    double nearPoint[3], farPoint[3], d[3];
    if (!sight.Unproject(x, y, -1, nearPoint) || !sight.Unproject(x, y, 1, farPoint))
        return false;
    for (int axis = 0; axis < 3; axis++)
        d[axis] = farPoint[axis] - nearPoint[axis];
    double length = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0))
        return false;
    // The world radius that radius pixels span at a point of the line.
    auto reach = [&](const double p[3]) {
        // Shifts the point's pixel by radius to the right and upwards at the same depth and takes
        // the longer world distance; where that fails, one cell stands in.
        double px, py, pz, q[3], r[3];
        if (!sight.Project(p, px, py, pz) || !sight.Unproject(px + radius, py, pz, q) ||
            !sight.Unproject(px, py + radius, pz, r))
            return (double)mCell;
        return std::max(Distance(p, q), Distance(p, r));
    };
    double lo[3], hi[3];
    auto widen = [&](double margin) {
        for (int axis = 0; axis < 3; axis++)
        {
            lo[axis] = mMins[axis] - margin;
            hi[axis] = mMins[axis] + (double)mCells[axis] * mCell + margin;
        }
    };
    // The margin depends on reach, which varies along the line in a perspective view: a first cut
    // gives two ends to measure it at, and a second uses the larger.
    double t0 = 0, t1 = 1;
    widen(mCell);
    if (!Clip(nearPoint, d, lo, hi, t0, t1))
        return false;
    double ends[2][3];
    for (int axis = 0; axis < 3; axis++)
    {
        ends[0][axis] = nearPoint[axis] + t0 * d[axis];
        ends[1][axis] = nearPoint[axis] + t1 * d[axis];
    }
    widen(std::max(reach(ends[0]), reach(ends[1])) + mCell);
    t0 = 0;
    t1 = 1;
    if (!Clip(nearPoint, d, lo, hi, t0, t1))
        return false;
    double dt = std::max(mCell / 2.0 / length, (t1 - t0) / MAX_STEPS);
    mQuery++;
    // When the counter wraps to 0, old marks could equal new query numbers, so they are wiped.
    if (mQuery == 0)
    {
        std::fill(mSeen.begin(), mSeen.end(), 0);
        mQuery = 1;
    }
    const CPointStore& points = mpPaths->Vertices();
    CVertexHit best;
    // The squared radius is the score to beat. Depth 2 lies behind the accepted limit of 1, so a
    // vertex exactly radius pixels away still counts.
    best.distance = (double)radius * radius;
    best.depth = 2;
    bool found = false;
    // Runs up to one step past t1, with t capped there, so that the end itself is looked at.
    for (double t = t0; t <= t1 + dt; t += dt)
    {
        double p[3];
        for (int axis = 0; axis < 3; axis++)
            p[axis] = nearPoint[axis] + std::min(t, t1) * d[axis];
        double r = reach(p) + mCell;
        int first[3], last[3];
        for (int axis = 0; axis < 3; axis++)
        {
            first[axis] = (int)std::max(floor((p[axis] - r - mMins[axis]) / mCell), 0.0);
            last[axis] = (int)std::min(floor((p[axis] + r - mMins[axis]) / mCell), (double)mCells[axis] - 1);
        }
        for (int k = first[2]; k <= last[2]; k++)
            for (int j = first[1]; j <= last[1]; j++)
                for (int i = first[0]; i <= last[0]; i++)
                {
                    size_t cell = ((size_t)k * mCells[1] + j) * mCells[0] + i;
                    // The boxes of neighbouring steps overlap; the mark keeps a cell's vertices
                    // from being projected twice in one query.
                    if (mSeen[cell] == mQuery)
                        continue;
                    mSeen[cell] = mQuery;
                    for (uint32_t n = mStarts[cell]; n < mStarts[cell + 1]; n++)
                    {
                        const float* v = points[mOrder[n]].v;
                        double world[3] = {v[0], v[1], v[2]}, sx, sy, sz;
                        if (!sight.Project(world, sx, sy, sz) || sz < -1 || sz > 1)
                            continue;
                        CVertexHit seen = {mOrder[n], (sx - x) * (sx - x) + (sy - y) * (sy - y), sz};
                        if (seen.Beats(best) || (!found && seen.distance == best.distance))
                        {
                            best = seen;
                            found = true;
                        }
                    }
                }
    }
    if (found)
        hit = best;
    return found;
}
