// The names and colours a comparison's legend shows.

#include <math.h>

#include <gtest/gtest.h>

#include "gl/legend.h"
#include "gl/pathmarks.h"

namespace
{

TEST(LegendName, ShortensInTheMiddleAndKeepsBothEnds)
{
    struct CCase
    {
        const char* path;
        size_t most;
        const char* expected;
    };
    // The second name is exactly 38 long and stays whole. The third is cut to 20: 6 letters, the
    // ellipsis and 13 more, so the ellipsis counts as one although it is three bytes of UTF-8. Its
    // literal is split because the 0 after \xA6 would be read as part of the escape.
    const CCase cases[] = {
        {"runs/run01.dat", 40, "run01.dat"},
        {"ashfen-speedrun-attempt-0042.vyr_3.dat", 38, "ashfen-speedrun-attempt-0042.vyr_3.dat"},
        {"/a/ashfen-speedrun-attempt-0042.vyr_3.dat", 20,
         "ashfen\xE2\x80\xA6"
         "042.vyr_3.dat"},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.expected, LegendName(c.path, c.most)) << c.path;
}

// The hue of an RGB colour, in degrees from red.
float Hue(const float* c)
{
    // atan2f gives -180 to 180, and adding 360 before fmodf brings that into 0 to 360: pure blue
    // comes out as -120 and becomes 240.
    return fmodf(atan2f(sqrtf(3) * (c[1] - c[2]), 2 * c[0] - c[1] - c[2]) * 180 / (float)M_PI + 360, 360);
}

float HueDistance(float a, float b)
{
    float d = fabsf(a - b);
    // Hues lie on a circle: 350 and 10 differ by 340 one way but by 20 the other.
    return fminf(d, 360 - d);
}

TEST(LayerColor, TwelveLayersHaveTwelveHuesFarFromRed)
{
    for (size_t i = 0; i < 12; i++)
    {
        EXPECT_GE(HueDistance(Hue(LayerColor(i)), 0), 30) << "layer " << i << " is near the plugin's red";
        for (size_t j = 0; j < i; j++)
            EXPECT_GE(HueDistance(Hue(LayerColor(i)), Hue(LayerColor(j))), 20) << i << " and " << j;
    }
    // The thirteenth has the first one's hue, darker.
    EXPECT_NEAR(Hue(LayerColor(0)), Hue(LayerColor(12)), 1);
    EXPECT_LT(LayerColor(12)[2], LayerColor(0)[2]);
}

} // namespace
