// The status line fitted to the window's width.

#include <gtest/gtest.h>

#include "window/viewstatus.h"

namespace
{

struct CFitCase
{
    const char* middle;
    size_t width;
    const char* expected;
};

TEST(FitStatus, CutsTheMiddleAndKeepsTheEnds)
{
    // The full line is 2 + 3 + 26 + 3 + 12 = 46 characters. At 40 the middle has 20 left, at 27 it
    // has 7, both counting the two dots. At 24 only 4 are left and the middle goes altogether; at
    // 10 the ends themselves are cut.
    const CFitCase cases[] = {
        {"vyrview | run.dat | loaded", 80, "3D | vyrview | run.dat | loaded | 400 vertices"},
        {"vyrview | run.dat | loaded", 46, "3D | vyrview | run.dat | loaded | 400 vertices"},
        {"vyrview | run.dat | loaded", 40, "3D | vyrview |.. | loaded | 400 vertices"},
        {"vyrview | run.dat | loaded", 27, "3D | vyr..ed | 400 vertices"},
        {"vyrview | run.dat | loaded", 24, "3D | 400 vertices"},
        {"vyrview | run.dat | loaded", 10, "3D | 400 v"},
    };
    for (const CFitCase& c : cases)
    {
        std::string status = FitStatus("3D", c.middle, "400 vertices", c.width);
        EXPECT_EQ(c.expected, status) << c.width;
        EXPECT_LE(status.size(), c.width);
    }
    // An empty part takes its divider with it.
    EXPECT_EQ("3D | a", FitStatus("3D", "a", "", 80));
}

} // namespace
