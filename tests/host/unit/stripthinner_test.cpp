#include "gl/stripthinner.h"

#include <GL/gl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl/offscreen.h"

namespace
{

const int SIZE = 200;

// An offscreen context whose projection maps one unit to one pixel, or a
// perspective camera at the origin looking down -z.
class StripThinnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(mContext.Create(SIZE, SIZE, error)) << error;
        glViewport(0, 0, SIZE, SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, SIZE, 0, SIZE, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        mThinner.SetEnabled(true);
    }
    void Perspective()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1, 1, -1, 1, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
    }
    // Draws the strip through the thinner as the GL table would and says
    // how many of its vertices went on to the renderer.
    unsigned long Draw(const std::vector<float>& xyz, unsigned int mode = GL_LINE_STRIP)
    {
        unsigned long before = mThinner.HandedOn();
        EXPECT_TRUE(mThinner.Begin(mode));
        for (size_t i = 0; i < xyz.size(); i += 3)
            EXPECT_TRUE(mThinner.Vertex(xyz[i], xyz[i + 1], xyz[i + 2]));
        mThinner.End();
        glEnd();
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
        return mThinner.HandedOn() - before;
    }

    COffscreenContext mContext;
    CStripThinner mThinner;
};

// count vertices evenly from (x0, y0, z) to (x1, y1, z).
std::vector<float> Line(int count, float x0, float y0, float x1, float y1, float z = 0)
{
    std::vector<float> xyz;
    for (int i = 0; i < count; i++)
    {
        float t = count > 1 ? (float)i / (count - 1) : 0;
        xyz.insert(xyz.end(), {x0 + t * (x1 - x0), y0 + t * (y1 - y0), z});
    }
    return xyz;
}

TEST_F(StripThinnerTest, ADenseStripGoesOnAtAQuarterPixelApart)
{
    // 100,000 vertices over 100 pixels: one a quarter pixel, and the last.
    unsigned long handed = Draw(Line(100000, 50, 100, 150, 100));
    EXPECT_GE(handed, 100u * 2);
    EXPECT_LE(handed, 100u * 4 + 2);
}

TEST_F(StripThinnerTest, ShortAndSparseStripsGoOnWhole)
{
    EXPECT_EQ(10u, Draw(Line(10, 10, 10, 10, 10)));
    EXPECT_EQ(1000u, Draw(Line(1000, 0, 0, 199.8f * 5, 0)));
    EXPECT_EQ(300u, Draw(Line(300, 10, 190, 10 + 299, 190), GL_LINE_LOOP));
}

TEST_F(StripThinnerTest, TheLastVertexAlwaysGoesOn)
{
    // 200 vertices within a fifth of a pixel: the first, and the last
    // though it is held back like the others.
    EXPECT_EQ(2u, Draw(Line(200, 100, 100, 100.2f, 100)));
    // A far vertex after such a clump replaces the clump's held-back tail.
    std::vector<float> xyz = Line(200, 100, 100, 100.2f, 100);
    xyz.insert(xyz.end(), {180, 180, 0});
    EXPECT_EQ(2u, Draw(xyz));
}

TEST_F(StripThinnerTest, VerticesThatDoNotProjectGoOnWithTheirNeighbours)
{
    Perspective();
    // Dense vertices crossing from in front of the eye to behind it: those
    // behind do not project, so each of them and the one before go on.
    std::vector<float> xyz = Line(1000, 0, 0, 0, 0.001f, -10);
    std::vector<float> behind = Line(1000, 0, 0, 0, 0.001f, 10);
    xyz.insert(xyz.end(), behind.begin(), behind.end());
    unsigned long handed = Draw(xyz);
    EXPECT_GE(handed, 1001u);
    EXPECT_LE(handed, 1003u);
}

TEST_F(StripThinnerTest, AnotherCallInsideTheStripLetsTheRestThrough)
{
    unsigned long before = mThinner.HandedOn();
    ASSERT_TRUE(mThinner.Begin(GL_LINE_STRIP));
    std::vector<float> xyz = Line(1000, 50, 50, 50.5f, 50);
    for (size_t i = 0; i < xyz.size(); i += 3)
        ASSERT_TRUE(mThinner.Vertex(xyz[i], xyz[i + 1], xyz[i + 2]));
    mThinner.Interrupt();
    EXPECT_FALSE(mThinner.Collecting());
    EXPECT_FALSE(mThinner.Vertex(60, 60, 0));
    glVertex3f(60, 60, 0);
    mThinner.End();
    glEnd();
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    EXPECT_LT(mThinner.HandedOn() - before, 1000u / 3);
}

TEST_F(StripThinnerTest, OnlyStripsAndLoopsAreTakenAndOnlyWhenEnabled)
{
    EXPECT_FALSE(mThinner.Begin(GL_LINES));
    EXPECT_FALSE(mThinner.Begin(GL_TRIANGLES));
    mThinner.SetEnabled(false);
    EXPECT_FALSE(mThinner.Begin(GL_LINE_STRIP));
    EXPECT_FALSE(mThinner.Collecting());
}

} // namespace
