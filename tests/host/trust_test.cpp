// Modules that someone other than the running user could have put in place
// or changed: vekhost refuses them with one line each, and loads them when
// told --allow-untrusted-modules.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "trust_fixture.h"
#include "vekhost_run.h"

namespace
{

// The module is vyrview itself, a working plugin, so a refusal can only come from where the file
// lies and who may change it.
const std::string VYRVIEW_SO = std::string(VYRVIEW_MODULE_DIR) + "/vyrview.so";
const char COMMANDS[] = "About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n";

struct CTrustCase
{
    const char* name;
    CModulePlacement placement;
    bool byFile; // -m names the file rather than its folder
    // After "untrusted: ", "%F" standing for the folder.
    const char* reason;
};

// googletest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's bytes.
void PrintTo(const CTrustCase& c, std::ostream* os)
{
    *os << c.name;
}

// Modes are octal. The sticky bit (01777, as /tmp has) does not excuse a folder that others may
// write: it gets the same reason as 0777. The last case has harmless modes, so only the owner can
// be what is refused.
const CTrustCase TRUST_CASES[] = {
    {"FolderAnyoneMayWrite", {0777, 0644, false, false}, false, "others may write its folder '%F'"},
    {"StickyFolder", {01777, 0644, false, false}, false, "others may write its folder '%F'"},
    {"FileAnyoneMayWrite", {0755, 0666, false, false}, true, "others may write the file"},
    {"FileOfAnotherUserUnderRoot", {0755, 0644, true, false}, true, "another user owns the file"},
};

class UntrustedModule : public testing::TestWithParam<CTrustCase>
{
protected:
    void SetUp() override
    {
        const CTrustCase& c = GetParam();
        // Skipping in SetUp also keeps the test's body from running, so no run without root
        // reports a false failure.
        if (c.placement.NeedsRoot() && geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        mFolder = mDir.File("modules");
        // PlaceModule fills mFile, which both tests need; a fatal failure inside it would
        // otherwise only leave that function.
        ASSERT_NO_FATAL_FAILURE(PlaceModule(mDir, VYRVIEW_SO, "vyrview.so", c.placement, mFile));
    }
    std::string Named() const { return GetParam().byFile ? mFile : mFolder; }

    CTempDir mDir;
    std::string mFolder;
    std::string mFile;
};

TEST_P(UntrustedModule, IsRefusedWithOneLineSayingWhy)
{
    CProcessResult result = RunVekhost({"-m", Named(), "commands"});
    // The closing line differs by what -m named: the file as it is, or the folder with a slash
    // added.
    std::string tried = GetParam().byFile ? "module files tried: " + mFile : "search paths tried: " + mFolder + "/";
    EXPECT_EQ(1, result.status);
    // The whole of standard error is compared, so a second line of reasons would fail here.
    EXPECT_EQ(UntrustedRefusal(mFile, GetParam().reason) + "vekhost: no plugin could be loaded or resolved; " + tried +
                  "\n",
              result.err);
    EXPECT_EQ("", result.out);
}

// With -q the module system's lines are not shown: the last line says why.
TEST_P(UntrustedModule, IsNamedInTheLastLineWhenQuiet)
{
    CProcessResult result = RunVekhost({"-q", "-m", Named(), "commands"});
    std::string tried = GetParam().byFile ? "module files tried: " + mFile : "search paths tried: " + mFolder + "/";
    std::string reason = UntrustedRefusal(mFile, GetParam().reason);
    reason = reason.substr(reason.find("untrusted: "));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: no plugin could be loaded or resolved; every module file found was refused (" +
                  reason.substr(0, reason.size() - 2) + "); " + tried + "\n",
              result.err);
}

TEST_P(UntrustedModule, IsLoadedWhenAllowed)
{
    CProcessResult result = RunVekhost({"--allow-untrusted-modules", "-m", Named(), "commands"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(COMMANDS, result.out);
}

INSTANTIATE_TEST_SUITE_P(Trust, UntrustedModule, testing::ValuesIn(TRUST_CASES),
                         [](const testing::TestParamInfo<CTrustCase>& info) { return info.param.name; });

// Two reasons for two files: neither explains the run alone, and the log
// that told them is not shown with -q, so the last line names none.
TEST(UntrustedModules, RefusedForTwoReasonsLeaveTheLastLineWithout)
{
    CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(BuildLayout(
        dir, VYRVIEW_SO,
        {{"mods", 'd', 0755, nullptr}, {"mods/open.so", 'f', 0666, nullptr}, {"mods/device.so", 'l', 0, "/dev/null"}}));
    std::string folder = dir.File("mods");
    CProcessResult result = RunVekhost({"-q", "-m", folder, "commands"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("vekhost: no plugin could be loaded or resolved; search paths tried: " + folder + "/\n", result.err);
}

// A trusted folder that holds a link to a module in a folder others may
// write, or a folder inside one that others may write, is refused as that
// folder itself is.
struct CWayCase
{
    const char* name;
    std::vector<CLayoutEntry> layout;
    const char* folder; // the -m folder, in the layout
    const char* reason; // after "untrusted: ", "%D" the layout's folder
};

void PrintTo(const CWayCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const CWayCase WAY_CASES[] = {
    {"LinkToAModuleInAFolderOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/vyrview.so", 'f', 0644, nullptr}, {"mods", 'd', 0755, nullptr},
      {"mods/vyrview.so", 'l', 0, "../ww/vyrview.so"}},
     "mods", "others may write the folder '%D/ww' on the way to its real path '%D/ww/vyrview.so'"},
    {"FolderInsideAFolderOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/sub", 'd', 0755, nullptr}, {"ww/sub/vyrview.so", 'f', 0644, nullptr}},
     "ww/sub", "others may write the folder '%D/ww' on the way to its real path '%D/ww/sub/vyrview.so'"},
};
// clang-format on

class ModuleOnTheWay : public testing::TestWithParam<CWayCase>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(BuildLayout(mDir, VYRVIEW_SO, GetParam().layout)); }

    CTempDir mDir;
};

TEST_P(ModuleOnTheWay, IsRefusedNamingTheFolder)
{
    std::string folder = mDir.File(GetParam().folder);
    CProcessResult result = RunVekhost({"-m", folder, "commands"});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(UntrustedRefusal(folder + "/vyrview.so", InDir(mDir, GetParam().reason)) +
                  "vekhost: no plugin could be loaded or resolved; search paths tried: " + folder + "/\n",
              result.err);
    EXPECT_EQ("", result.out);
}

TEST_P(ModuleOnTheWay, IsLoadedWhenAllowed)
{
    CProcessResult result = RunVekhost({"--allow-untrusted-modules", "-m", mDir.File(GetParam().folder), "commands"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(COMMANDS, result.out);
}

INSTANTIATE_TEST_SUITE_P(Trust, ModuleOnTheWay, testing::ValuesIn(WAY_CASES),
                         [](const testing::TestParamInfo<CWayCase>& info) { return info.param.name; });

// Mesa's shader cache holds machine code that it runs: kept only in a folder
// of the user's own, else turned off.
struct CShaderCacheCase
{
    const char* name;
    std::vector<CLayoutEntry> layout;
    const char* cache; // XDG_CACHE_HOME, in the layout
    bool otherUser; // the cache folder given to another user (needs root)
    bool kept; // whether Mesa may use it
};

void PrintTo(const CShaderCacheCase& c, std::ostream* os)
{
    *os << c.name;
}

const CShaderCacheCase SHADER_CACHE_CASES[] = {
    {"FolderOthersMayWrite", {{"cache", 'd', 0777, nullptr}}, "cache", false, false},
    {"FolderTheGroupMayWrite", {{"cache", 'd', 0770, nullptr}}, "cache", false, false},
    {"FolderInsideOneOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/cache", 'd', 0700, nullptr}},
     "ww/cache",
     false,
     false},
    {"LinkToAFolderOthersMayWrite", {{"ww", 'd', 0777, nullptr}, {"cache", 'l', 0, "ww"}}, "cache", false, false},
    {"FolderOfAnotherUser", {{"cache", 'd', 0700, nullptr}}, "cache", true, false},
    {"OwnFolder", {{"cache", 'd', 0700, nullptr}}, "cache", false, true},
    {"OwnFolderToBeMade", {{"own", 'd', 0700, nullptr}}, "own/cache", false, true},
};

class ShaderCache : public testing::TestWithParam<CShaderCacheCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().otherUser && geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        ASSERT_NO_FATAL_FAILURE(BuildLayout(mDir, VYRVIEW_SO, GetParam().layout));
        if (GetParam().otherUser)
        {
            ASSERT_EQ(0, chown(mDir.File(GetParam().cache).c_str(), 4321, (gid_t)-1));
        }
        for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE",
                                 "MESA_GLSL_CACHE_DISABLE", "XDG_CACHE_HOME"})
            if (const char* value = getenv(name))
                mSaved.push_back({name, value});
        for (const auto& saved : mSaved)
            unsetenv(saved.first.c_str());
        setenv("XDG_CACHE_HOME", mDir.File(GetParam().cache).c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_CACHE_HOME");
        for (const auto& saved : mSaved)
            setenv(saved.first.c_str(), saved.second.c_str(), 1);
    }

    CTempDir mDir;
    std::vector<std::pair<std::string, std::string>> mSaved;
};

TEST_P(ShaderCache, IsUsedOnlyInAFolderOfTheUsersOwn)
{
    std::string recording = WriteRecording(mDir, "a.vyr_3.dat", VYR_V3_FIXED, {{0, 0, 0}, {100, 50, 20}});
    CProcessResult result = RunVekhost({"-q", "-m", VYRVIEW_MODULE_DIR, "load", recording, "-o", mDir.File("a.png")});
    EXPECT_EQ(0, result.status) << result.err;
    struct stat status;
    EXPECT_EQ(GetParam().kept,
              stat(mDir.File(std::string(GetParam().cache) + "/mesa_shader_cache").c_str(), &status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Trust, ShaderCache, testing::ValuesIn(SHADER_CACHE_CASES),
                         [](const testing::TestParamInfo<CShaderCacheCase>& info) { return info.param.name; });

} // namespace
