// Module files that someone other than the running user could have put in
// place or changed are refused before the loader maps them, unless the host
// allows them.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "read_file.h"
#include "server_test.h"
#include "temp_dir.h"
#include "trust_fixture.h"

namespace
{

struct CTrustCase
{
    const char* name;
    // Another user's file or folder needs root, and tests root's rule.
    CModulePlacement placement;
    // After "untrusted: " ("%F" the folder); empty when the module loads.
    const char* reason;
};

void PrintTo(const CTrustCase& c, std::ostream* os)
{
    *os << c.name;
}

const CTrustCase TRUST_CASES[] = {
    {"PrivateFolderAndFile", {0700, 0644, false, false}, ""},
    {"GroupMayWrite", {0770, 0664, false, false}, ""},
    {"OthersMayWriteTheFile", {0755, 0666, false, false}, "others may write the file"},
    {"OthersMayWriteTheFolder", {0777, 0644, false, false}, "others may write its folder '%F'"},
    {"StickyFolderOthersMayWrite", {01777, 0644, false, false}, "others may write its folder '%F'"},
    {"FileOfAnotherUser", {0755, 0644, true, false}, "another user owns the file"},
    {"FolderOfAnotherUser", {0755, 0644, false, true}, "another user owns its folder '%F'"},
};

class ModuleTrust : public ServerTest, public testing::WithParamInterface<CTrustCase>
{
protected:
    // Puts the provider fixture in a folder of the case's modes and owners.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ServerTest::SetUp());
        if (GetParam().placement.NeedsRoot() && geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        ASSERT_NO_FATAL_FAILURE(
            PlaceModule(mDir, FixturePath("provider", "provider.so"), "m.so", GetParam().placement, mPath));
    }
    std::string Expected(const std::string& path)
    {
        std::string reason = GetParam().reason;
        if (reason.empty())
            return "Enumerate interfaces on '" + path + "'\n" + "AddAPI: VNX_PROVIDE " + "<ptr>" +
                   " 'fixture' 'provider' from 'fixture provider', size " + std::to_string(kTableSize) + "\n";
        return UntrustedRefusal(path, reason);
    }

    CTempDir mDir;
    std::string mPath;
};

TEST_P(ModuleTrust, IsRefusedWithItsReasonUnlessAllowed)
{
    Str refusal;
    EXPECT_EQ(mServer->RefusesModuleFile(mPath.c_str(), refusal), *GetParam().reason != '\0');
    Load(mPath);
    EXPECT_EQ(MaskPointers(TakeLog()), Expected(mPath));
    EXPECT_EQ(IsLoaded(mPath), *GetParam().reason == '\0');
}

TEST_P(ModuleTrust, IsLoadedWhenAllowed)
{
    mServer->AllowUntrustedModules(true);
    Str refusal;
    EXPECT_FALSE(mServer->RefusesModuleFile(mPath.c_str(), refusal)) << refusal.GetBuffer();
    Load(mPath);
    EXPECT_TRUE(IsLoaded(mPath));
}

INSTANTIATE_TEST_SUITE_P(Modes, ModuleTrust, testing::ValuesIn(TRUST_CASES),
                         [](const testing::TestParamInfo<CTrustCase>& info) { return std::string(info.param.name); });

TEST_F(ServerTest, ARelativePathNamesTheCurrentFolder)
{
    CTempDir dir;
    std::string path = dir.Write("m.so", ReadFile(FixturePath("provider", "provider.so")));
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0777));
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    Str refusal;
    bool refused = mServer->RefusesModuleFile("m.so", refusal);
    EXPECT_EQ(0, chdir(previous));
    free(previous);
    EXPECT_TRUE(refused);
    EXPECT_STREQ(refusal.GetBuffer(), "untrusted: others may write its folder '.'");
}

TEST_F(ServerTest, EachScanLooksAtItsFolderAgain)
{
    CTempDir dir;
    std::string folder = dir.File("modules");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    std::string module = ReadFile(FixturePath("provider", "provider.so"));
    for (const char* name : {"/a.so", "/b.so"})
        std::ofstream(folder + name, std::ios::binary) << module;
    AddPath(folder + "/");
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    EXPECT_EQ(mServer->GetClientSlots().size(), 2u);
    ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    TakeLog();
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    std::string refused = "  dlerror: 'untrusted: others may write its folder '" + folder + "''\n";
    std::string log = TakeLog();
    size_t count = 0;
    for (size_t at = log.find(refused); at != std::string::npos; at = log.find(refused, at + 1))
        count++;
    EXPECT_EQ(count, 2u) << log;
}

} // namespace
