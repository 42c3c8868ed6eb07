// Modules that someone other than the running user could have put in place
// or changed: vekhost refuses them with one line each, and loads them when
// told --allow-untrusted-modules.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "vekhost_run.h"

namespace
{

const std::string VYRVIEW_SO = std::string(VYRVIEW_MODULE_DIR) + "/vyrview.so";
const uid_t OTHER_USER = 4321;
const char COMMANDS[] = "About...\n-\nConfigure...\nUNLOAD...\nLOAD...\n";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CTrustCase
{
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    bool otherOwner; // the file belongs to another user (needs root)
    bool byFile;     // -m names the file rather than its folder
    // After "untrusted: ", "%F" standing for the folder.
    const char* reason;
};

void PrintTo(const CTrustCase& c, std::ostream* os)
{
    *os << c.name;
}

const CTrustCase TRUST_CASES[] = {
    {"FolderAnyoneMayWrite", 0777, 0644, false, false, "others may write its folder '%F'"},
    {"StickyFolder", 01777, 0644, false, false, "others may write its folder '%F'"},
    {"FileAnyoneMayWrite", 0755, 0666, false, true, "others may write the file"},
    {"FileOfAnotherUserUnderRoot", 0755, 0644, true, true, "another user owns the file"},
};

class UntrustedModule : public testing::TestWithParam<CTrustCase>
{
protected:
    void SetUp() override
    {
        const CTrustCase& c = GetParam();
        if (c.otherOwner && geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        mFolder = mDir.File("modules");
        ASSERT_EQ(0, mkdir(mFolder.c_str(), 0700));
        mFile = mFolder + "/vyrview.so";
        std::ofstream(mFile, std::ios::binary) << ReadFile(VYRVIEW_SO);
        ASSERT_EQ(0, chmod(mFile.c_str(), c.fileMode));
        ASSERT_EQ(0, chmod(mFolder.c_str(), c.folderMode));
        if (c.otherOwner)
        {
            ASSERT_EQ(0, chown(mFile.c_str(), OTHER_USER, (gid_t)-1));
        }
    }
    std::string Named() const { return GetParam().byFile ? mFile : mFolder; }

    CTempDir mDir;
    std::string mFolder;
    std::string mFile;
};

TEST_P(UntrustedModule, IsRefusedWithOneLineSayingWhy)
{
    CProcessResult result = RunVekhost({"-m", Named(), "commands"});
    std::string reason = GetParam().reason;
    size_t at = reason.find("%F");
    if (at != std::string::npos)
        reason.replace(at, 2, mFolder);
    std::string tried = GetParam().byFile ? "module files tried: " + mFile : "search paths tried: " + mFolder + "/";
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("dlopen '" + mFile + "' failed\n  dlerror: 'untrusted: " + reason + "'\n" +
                  "vekhost: no plugin could be loaded or resolved; " + tried + "\n",
              result.err);
    EXPECT_EQ("", result.out);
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

} // namespace
