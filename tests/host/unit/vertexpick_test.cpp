// The pick's grid finds what a look at every vertex finds: the vertex
// nearest on the screen within the radius, the nearer to the eye on a tie,
// in perspective and from above, over paths dense and sparse.

#include <math.h>

#include <random>

#include <gtest/gtest.h>

#include "gl/vertexpick.h"

namespace
{

// A camera at eye looking at target, Z up: column-major like OpenGL's.
void LookAt(const float eye[3], const float target[3], float m[16])
{
    float f[3], s[3], u[3], up[3] = {0, 0, 1};
    for (int i = 0; i < 3; i++)
        f[i] = target[i] - eye[i];
    // The eye must not be at the target, or this length is zero and the division below fails.
    float fl = sqrtf(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f)
        c /= fl;
    // Looking almost straight up or down, f is nearly parallel to Z and their cross product nearly
    // zero, so Y serves as up. From (0, 0, 2000) to the origin, f is (0, 0, -1), s becomes (1, 0,
    // 0) and u (0, 1, 0): X runs right and Y up the screen.
    if (fabsf(f[2]) > 0.99f)
    {
        up[1] = 1;
        up[2] = 0;
    }
    s[0] = f[1] * up[2] - f[2] * up[1];
    s[1] = f[2] * up[0] - f[0] * up[2];
    s[2] = f[0] * up[1] - f[1] * up[0];
    float sl = sqrtf(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& c : s)
        c /= sl;
    // No normalising is needed: s and f are unit vectors at right angles.
    u[0] = s[1] * f[2] - s[2] * f[1];
    u[1] = s[2] * f[0] - s[0] * f[2];
    u[2] = s[0] * f[1] - s[1] * f[0];
    // The third row is -f because eye space looks down its negative z axis.
    float rows[3][3] = {{s[0], s[1], s[2]}, {u[0], u[1], u[2]}, {-f[0], -f[1], -f[2]}};
    for (int c = 0; c < 16; c++)
        m[c] = 0;
    for (int r = 0; r < 3; r++)
    {
        for (int c = 0; c < 3; c++)
            m[c * 4 + r] = rows[r][c];
        // Minus each row's dot product with the eye, which moves the eye itself to the origin.
        m[12 + r] = -(rows[r][0] * eye[0] + rows[r][1] * eye[1] + rows[r][2] * eye[2]);
    }
    m[15] = 1;
}

void Perspective(float fovy, float aspect, float zNear, float zFar, float m[16])
{
    // fovy is the full vertical angle in degrees; dividing by 360 rather than 180 also halves it.
    // 60 gives the tangent of 30 degrees, 0.577, and f = 1.732.
    float f = 1 / tanf(fovy * 3.14159265f / 360);
    for (int c = 0; c < 16; c++)
        m[c] = 0;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    // Makes clip w the distance ahead of the eye, so Project can tell a vertex behind the eye by
    // its w.
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
}

// half is half the height seen, in world units: 800 at 640 by 480 shows 1600 units over 480 rows,
// 0.3 pixels a unit. Clip w stays 1, so distance does not change the scale.
void Ortho(float half, float aspect, float zNear, float zFar, float m[16])
{
    for (int c = 0; c < 16; c++)
        m[c] = 0;
    m[0] = 1 / (half * aspect);
    m[5] = 1 / half;
    m[10] = -2 / (zFar - zNear);
    m[14] = -(zFar + zNear) / (zFar - zNear);
    m[15] = 1;
}

// Where the view puts a vertex, its matrices applied one after the other.
bool Project(const CScreenProjection& s, const float* v, double& sx, double& sy, double& sz)
{
    double eye[4], clip[4];
    for (int e = 0; e < 4; e++)
        eye[e] =
            (double)s.model[e] * v[0] + (double)s.model[4 + e] * v[1] + (double)s.model[8 + e] * v[2] + s.model[12 + e];
    for (int r = 0; r < 4; r++)
        clip[r] = s.projection[r] * eye[0] + s.projection[4 + r] * eye[1] + s.projection[8 + r] * eye[2] +
                  s.projection[12 + r] * eye[3];
    // Written as a negation so that a NaN is refused along with zero and negative w.
    if (!(clip[3] > 0))
        return false;
    // Maps -1..1 to 0..width, and below to 0..height with row 0 at the bottom; the clicks are in
    // the same coordinates.
    sx = (clip[0] / clip[3] + 1) * s.width / 2;
    sy = (clip[1] / clip[3] + 1) * s.height / 2;
    sz = clip[2] / clip[3];
    return sz >= -1 && sz <= 1;
}

// Every vertex of the path looked at, as the grid must answer.
bool Brute(const CDrawnPaths& paths, size_t count, const CScreenProjection& s, float x, float y, float radius,
           size_t& vertex)
{
    // Starting at the squared radius, 36 for 6 pixels, shuts out vertices beyond it without a test
    // of its own. Depth 2 lies behind the 1 that Project allows at most.
    double best = (double)radius * radius, bestDepth = 2;
    bool found = false;
    for (size_t i = 0; i < count; i++)
    {
        double sx, sy, sz;
        if (!Project(s, paths.Vertices()[i].v, sx, sy, sz))
            continue;
        double d = (sx - x) * (sx - x) + (sy - y) * (sy - y);
        // A hair of slack: the grid composes the matrices once, this test
        // applies them one after the other.
        if (d < best - 1e-6 || (fabs(d - best) <= 1e-6 && (!found || sz < bestDepth)))
        {
            best = d;
            bestDepth = sz;
            vertex = i;
            found = true;
        }
    }
    return found;
}

struct CPathCase
{
    // The name also steers the test: an 'f' as its third character, as in "a flat walk", keeps the
    // path at z = 0.
    const char* name;
    size_t vertices;
    // The standard deviation of the move along each axis from one vertex to the next.
    float step;
};

TEST(VertexPick, FindsWhatALookAtEveryVertexFinds)
{
    const CPathCase paths[] = {{"a dense walk", 20000, 2}, {"a sparse walk", 300, 200}, {"a flat walk", 5000, 10}};
    for (const CPathCase& c : paths)
    {
        // The fixed seed repeats the same walk and clicks on each run with the same library. Both
        // draw from this one generator, so an extra draw anywhere changes what follows.
        std::mt19937 random(7);
        std::normal_distribution<float> step(0, c.step);
        CDrawnPaths drawn;
        drawn.Begin(0x0003);
        float p[3] = {0, 0, 0};
        for (size_t i = 0; i < c.vertices; i++)
        {
            for (int axis = 0; axis < (c.name[2] == 'f' ? 2 : 3); axis++)
                p[axis] += step(random);
            drawn.Add(p[0], p[1], p[2]);
        }
        drawn.End();
        // Points a plugin drew that are no path are never picked.
        drawn.Begin(0x0000);
        // Both cameras look at the origin, so this point is in the middle of the window, within
        // reach of the clicks.
        drawn.Add(0, 0, 0);
        drawn.End();
        CVertexPick pick;
        // Built once and asked through both cameras, so what it builds must not depend on a view.
        pick.Build(drawn);
        for (int camera = 0; camera < 2; camera++)
        {
            CScreenProjection screen;
            screen.width = 640;
            screen.height = 480;
            const float target[3] = {0, 0, 0}, eye[3] = {900, -700, 600}, above[3] = {0, 0, 2000};
            LookAt(camera ? above : eye, target, screen.model);
            if (camera)
                Ortho(800, 640.0f / 480, 1, 5000, screen.projection);
            else
                Perspective(60, 640.0f / 480, 1, 5000, screen.projection);
            // Half the clicks anywhere, half a few pixels from a vertex.
            std::uniform_real_distribution<float> across(0, 640), up(0, 480), jitter(-8, 8);
            std::uniform_int_distribution<size_t> anyVertex(0, c.vertices - 1);
            int found = 0;
            for (int query = 0; query < 400; query++)
            {
                float x = across(random), y = up(random);
                double sx, sy, sz;
                // Odd queries aim at a vertex. If that one does not project, the random x and y
                // drawn above stand. The jitter of up to 8 pixels an axis exceeds the radius of 6,
                // so some of these clicks miss narrowly.
                if (query % 2 && Project(screen, drawn.Vertices()[anyVertex(random)].v, sx, sy, sz))
                {
                    x = (float)sx + jitter(random);
                    y = (float)sy + jitter(random);
                }
                size_t want = 0;
                CVertexHit got;
                // Only the first c.vertices vertices, the path's own, are looked at, which leaves
                // out the point drawn after it.
                bool expected = Brute(drawn, c.vertices, screen, x, y, 6, want);
                ASSERT_EQ(expected, pick.Nearest(screen, x, y, 6, got))
                    << c.name << " camera " << camera << " at " << x << "," << y;
                if (expected)
                {
                    EXPECT_EQ(want, got.vertex) << c.name << " camera " << camera << " at " << x << "," << y;
                }
                found += expected;
            }
            // Without this the test would pass even if the grid and the full look agreed on
            // nothing but misses.
            EXPECT_GT(found, 50) << c.name << " camera " << camera << ": the queries must hit the path";
        }
    }
}

// The view is an ordinary one with the click at its centre, so the miss comes from the lack of
// vertices alone.
TEST(VertexPick, AnEmptyDrawingPicksNothing)
{
    CDrawnPaths drawn;
    CVertexPick pick;
    pick.Build(drawn);
    CScreenProjection screen;
    screen.width = screen.height = 100;
    LookAt((const float[3]){0, -10, 0}, (const float[3]){0, 0, 0}, screen.model);
    Perspective(60, 1, 1, 100, screen.projection);
    CVertexHit hit;
    EXPECT_FALSE(pick.Nearest(screen, 50, 50, 6, hit));
}

} // namespace
