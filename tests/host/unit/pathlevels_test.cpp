/*
 * Checks the simplified copies of a drawn path, each with fewer vertices and a larger tolerance
 * than the one before. Two generated paths, a smooth helix and a jagged random walk, go through
 * Build, and each level is compared with the full path by brute force. The remaining tests cover
 * what Build leaves alone and how Pick chooses a level for a given tolerance, where null means
 * that no level is fine enough.
 */
#include "gl/pathlevels.h"

#include <GL/gl.h>
#include <math.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace
{

typedef CPointStore::CPoint CPoint;

float DistanceToSegment(const CPoint& p, const CPoint& a, const CPoint& b)
{
    float ab[3], ap[3], abab = 0, apab = 0;
    for (int k = 0; k < 3; k++)
    {
        ab[k] = b.v[k] - a.v[k];
        ap[k] = p.v[k] - a.v[k];
        abab += ab[k] * ab[k];
        apab += ap[k] * ab[k];
    }
    // t is the nearest place along the segment, held to 0 to 1 so that a point beyond an end is
    // measured to that end: for a segment from 0 to 10 and a point at 15, t is 1 and the distance
    // 5. A segment of no length uses t = 0, which avoids dividing by zero.
    double t = abab > 0 ? std::min(1.0, std::max(0.0, (double)apab / abab)) : 0, squared = 0;
    for (int k = 0; k < 3; k++)
        squared += (ap[k] - t * ab[k]) * (ap[k] - t * ab[k]);
    return (float)sqrt(squared);
}

// About ten turns of radius 300 (62.8 is close to 20 pi), climbing almost 200 units.
std::vector<CPoint> Helix(size_t count)
{
    std::vector<CPoint> points;
    for (size_t i = 0; i < count; i++)
    {
        float t = (float)i / count;
        points.push_back({{300 * cosf(t * 62.8f), 300 * sinf(t * 62.8f), 200 * t}});
    }
    return points;
}

std::vector<CPoint> Walk(size_t count)
{
    std::vector<CPoint> points;
    // A fixed seed, so a failure can be repeated.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> step(-2, 2);
    CPoint at = {{0, 0, 0}};
    for (size_t i = 0; i < count; i++)
    {
        for (float& v : at.v)
            v += step(random);
        points.push_back(at);
    }
    return points;
}

// Every vertex of the path lies within each level's tolerance of that
// level's line (the nearest of its segments), each level keeps at most
// half the vertices of the one before, and the strip's ends are kept.
void ExpectFaithfulLevels(const std::vector<CPoint>& points)
{
    CDrawnStrip strip = {GL_LINE_STRIP, 0, points.size()};
    CPathLevels levels;
    levels.Build(points.data(), &strip, 1);
    // With fewer than two levels, the comparisons of one level with the next would not be made.
    ASSERT_GE(levels.Levels().size(), 2u);
    // The full path stands in for the level before the first, so the first must halve it as well.
    size_t before = points.size();
    float tolerance = 0;
    for (const CPathLevels::CLevel& level : levels.Levels())
    {
        ASSERT_EQ(1u, level.primitives.size());
        const std::vector<CPoint>& kept = level.points;
        EXPECT_LE(kept.size() * 2, before);
        EXPECT_GT(level.tolerance, tolerance);
        // Compared byte for byte: the ends are copied from the path, not recomputed.
        EXPECT_EQ(0, memcmp(&kept.front(), &points.front(), sizeof(CPoint)));
        EXPECT_EQ(0, memcmp(&kept.back(), &points.back(), sizeof(CPoint)));
        float worst = 0;
        for (const CPoint& p : points)
        {
            float nearest = INFINITY;
            for (size_t s = 0; s + 1 < kept.size(); s++)
                nearest = std::min(nearest, DistanceToSegment(p, kept[s], kept[s + 1]));
            worst = std::max(worst, nearest);
        }
        // The small margin allows for rounding in the distances measured here.
        EXPECT_LE(worst, level.tolerance * 1.001f) << "level of " << kept.size() << " vertices";
        before = kept.size();
        tolerance = level.tolerance;
    }
}

TEST(PathLevels, EveryLevelHoldsThePathWithinItsTolerance)
{
    ExpectFaithfulLevels(Helix(6000));
    ExpectFaithfulLevels(Walk(6000));
}

TEST(PathLevels, ShortPathsHaveNoLevelsAndOtherPrimitivesStayWhole)
{
    // One vertex below the smallest count that is simplified. Even an enormous tolerance then
    // finds no level to pick.
    std::vector<CPoint> points = Helix(CPathLevels::MIN_VERTICES - 1);
    CDrawnStrip strip = {GL_LINE_STRIP, 0, points.size()};
    CPathLevels levels;
    levels.Build(points.data(), &strip, 1);
    EXPECT_TRUE(levels.Levels().empty());
    EXPECT_EQ(nullptr, levels.Pick(1e9f));

    points = Helix(20100);
    // The strip starts after the 100 vertices of the lines and takes the remaining 20000.
    CDrawnStrip primitives[2] = {{GL_LINES, 0, 100}, {GL_LINE_STRIP, 100, 20000}};
    levels.Build(points.data(), primitives, 2);
    ASSERT_FALSE(levels.Levels().empty());
    for (const CPathLevels::CLevel& level : levels.Levels())
    {
        ASSERT_EQ(2u, level.primitives.size());
        EXPECT_EQ((unsigned)GL_LINES, level.primitives[0].mode);
        EXPECT_EQ(100u, level.primitives[0].count);
        EXPECT_EQ(0, memcmp(&level.points[0], &points[0], 100 * sizeof(CPoint)));
        // Half of the strip's 20000 vertices. The lines before it are not thinned, so it still
        // starts at 100 in each level.
        EXPECT_LT(level.primitives[1].count, 10000u);
        EXPECT_EQ(level.primitives[1].first, 100u);
        // firsts and counts repeat the primitives' ranges as separate arrays, and the two forms
        // must agree.
        EXPECT_EQ(level.firsts[1], 100);
        EXPECT_EQ((size_t)level.counts[1], level.primitives[1].count);
    }
}

TEST(PathLevels, PickTakesTheCoarsestLevelWithinTheTolerance)
{
    std::vector<CPoint> points = Helix(50000);
    CDrawnStrip strip = {GL_LINE_STRIP, 0, points.size()};
    CPathLevels levels;
    levels.Build(points.data(), &strip, 1);
    const std::vector<CPathLevels::CLevel>& all = levels.Levels();
    ASSERT_GE(all.size(), 2u);
    // Just below the finest level's tolerance nothing qualifies. At exactly that tolerance the
    // level is taken, so the bound is inclusive.
    EXPECT_EQ(nullptr, levels.Pick(all[0].tolerance * 0.99f));
    EXPECT_EQ(&all[0], levels.Pick(all[0].tolerance));
    EXPECT_EQ(&all[1], levels.Pick(all[1].tolerance * 1.01f));
    EXPECT_EQ(&all.back(), levels.Pick(1e9f));
}

} // namespace
