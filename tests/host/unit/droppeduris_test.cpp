// The URIs of a drop that the window refuses, and the name SDL would still
// hand over for each.

#include <gtest/gtest.h>

#include "window/droppeduris.h"

namespace
{

TEST(RefusedUris, ANulOrAnotherMachineOrSchemeIsRefused)
{
    // The comment line and five URIs pass. %2500 decodes once, to the text "%00", and so holds no
    // NUL byte. The last line has no CR LF and is still read.
    std::string list = "# a comment\r\n"
                       "file:///maps/run.dat\r\n"
                       "file://localhost/maps/b%20c.dat\r\n"
                       "file://here/maps/mine.dat\r\n"
                       "file:/maps/short.dat\r\n"
                       "file:///maps/run.dat%00.evil\r\n"
                       "file:///maps/x%2500.dat\r\n"
                       "file://elsewhere/maps/run.dat\r\n"
                       "http://example.org/run.dat\r\n"
                       "sftp://host/run.dat";
    std::vector<CRefusedUri> refused = RefusedUris(list, "here");
    ASSERT_EQ(4u, refused.size());
    EXPECT_EQ("file:///maps/run.dat%00.evil", refused[0].uri);
    EXPECT_EQ("its name holds a NUL byte (%00)", refused[0].reason);
    // The decoded name ends at the NUL byte, so what would be delivered is another file's name
    // than the one sent.
    EXPECT_EQ("/maps/run.dat", refused[0].delivered);
    EXPECT_EQ("file://elsewhere/maps/run.dat", refused[1].uri);
    EXPECT_EQ("not a local file", refused[1].reason);
    // Nothing is delivered for a URI that is not local.
    EXPECT_EQ("", refused[1].delivered);
    EXPECT_EQ("http://example.org/run.dat", refused[2].uri);
    EXPECT_EQ("sftp://host/run.dat", refused[3].uri);
    EXPECT_TRUE(RefusedUris("", "here").empty());
}

} // namespace
