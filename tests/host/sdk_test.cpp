// The installed tree: vekhost finds the installed plugin by default, and the
// installed SDK builds an outside plugin that vekhost loads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "vekhost_run.h"

namespace
{

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class SdkTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sDir = new CTempDir();
        sInstall = RunProcess({CMAKE_PROGRAM, "--install", PROJECT_BUILD_DIR, "--prefix", Prefix()});
    }
    static void TearDownTestSuite()
    {
        delete sDir;
        sDir = nullptr;
    }
    static std::string Prefix() { return sDir->File("prefix"); }
    static std::string InstalledVekhost() { return Prefix() + "/bin/vekhost"; }

    static CTempDir* sDir;
    static CProcessResult sInstall;
};

CTempDir* SdkTest::sDir = nullptr;
CProcessResult SdkTest::sInstall;

TEST_F(SdkTest, InstallsTheProgramsThePluginAndThePackage)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    for (const char* file : {"/bin/vekhost", "/bin/vyrgen", "/lib/vekhost/modules/vyrview.so",
                             "/include/vonex/vonex.h", "/include/vonex/str.h", "/include/vonex/igl.h",
                             "/include/vonex/iplugin.h", "/include/vonex/irefcount.h", "/include/vonex/vekplugin.h",
                             "/include/vonex/vektypes.h"})
        EXPECT_TRUE(Exists(Prefix() + file)) << file;
}

TEST_F(SdkTest, InstalledVekhostFindsTheInstalledPlugin)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    CProcessResult result = RunProcess({InstalledVekhost(), "-q", "commands"});
    EXPECT_EQ("About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n", result.out);
    EXPECT_EQ(0, result.status) << result.err;
}

TEST_F(SdkTest, BuildsTheExamplePluginThatVekhostLoads)
{
    ASSERT_EQ(0, sInstall.status) << sInstall.err;
    std::string build = sDir->File("hello-build");
    CProcessResult configure = RunProcess({CMAKE_PROGRAM, "-S", EXAMPLE_SOURCE_DIR, "-B", build,
                                           "-DCMAKE_PREFIX_PATH=" + Prefix(), "-DCMAKE_CXX_COMPILER=" CXX_COMPILER});
    ASSERT_EQ(0, configure.status) << configure.out << configure.err;
    CProcessResult compile = RunProcess({CMAKE_PROGRAM, "--build", build});
    ASSERT_EQ(0, compile.status) << compile.out << compile.err;
    ASSERT_TRUE(Exists(build + "/hello.so"));

    CProcessResult result =
        RunProcess({InstalledVekhost(), "-q", "-m", build, "--gl-trace", "command", "Hello...", "draw"});
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("hello: hello from a plugin built with the vonex SDK\n"
              "glColor3f(0, 1, 0)\n"
              "glBegin(GL_LINE_LOOP)\n"
              "glVertex3f(-64, -64, 0)\n"
              "glVertex3f(64, -64, 0)\n"
              "glVertex3f(64, 64, 0)\n"
              "glVertex3f(-64, 64, 0)\n"
              "glEnd()\n",
              result.out);

    CProcessResult both = RunProcess({InstalledVekhost(), "-q", "-m", build, "-m", Prefix() + "/lib/vekhost/modules",
                                      "-p", "vyrview", "commands"});
    EXPECT_EQ("About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n", both.out);
}

} // namespace
