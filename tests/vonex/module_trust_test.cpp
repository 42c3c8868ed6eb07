// Module files that someone other than the running user could have put in
// place or changed are refused before the loader maps them, unless the host
// allows them.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "server_test.h"
#include "temp_dir.h"

namespace
{

const uid_t OTHER_USER = 4321;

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
    bool rootOnly;   // chown to another user: needs root, and tests root's rule
    bool otherFile;  // the file belongs to another user
    bool otherFolder; // the folder belongs to another user
    // After "untrusted: " ("%F" the folder); empty when the module loads.
    const char* reason;
};

void PrintTo(const CTrustCase& c, std::ostream* os)
{
    *os << c.name;
}

const CTrustCase TRUST_CASES[] = {
    {"PrivateFolderAndFile", 0700, 0644, false, false, false, ""},
    {"GroupMayWrite", 0770, 0664, false, false, false, ""},
    {"OthersMayWriteTheFile", 0755, 0666, false, false, false, "others may write the file"},
    {"OthersMayWriteTheFolder", 0777, 0644, false, false, false, "others may write its folder '%F'"},
    {"StickyFolderOthersMayWrite", 01777, 0644, false, false, false, "others may write its folder '%F'"},
    {"FileOfAnotherUser", 0755, 0644, true, true, false, "another user owns the file"},
    {"FolderOfAnotherUser", 0755, 0644, true, false, true, "another user owns its folder '%F'"},
};

class ModuleTrust : public ServerTest, public testing::WithParamInterface<CTrustCase>
{
protected:
    // The provider fixture in a folder of the case's modes and owners.
    std::string Place(const CTempDir& dir)
    {
        const CTrustCase& c = GetParam();
        std::string folder = dir.File("modules");
        EXPECT_EQ(0, mkdir(folder.c_str(), 0700));
        std::string path = folder + "/m.so";
        std::ofstream(path, std::ios::binary) << ReadFile(FixturePath("provider", "provider.so"));
        EXPECT_EQ(0, chmod(path.c_str(), c.fileMode));
        EXPECT_EQ(0, chmod(folder.c_str(), c.folderMode));
        if (c.otherFile)
        {
            EXPECT_EQ(0, chown(path.c_str(), OTHER_USER, (gid_t)-1));
        }
        if (c.otherFolder)
        {
            EXPECT_EQ(0, chown(folder.c_str(), OTHER_USER, (gid_t)-1));
        }
        return path;
    }
    std::string Expected(const std::string& path)
    {
        std::string reason = GetParam().reason;
        if (reason.empty())
            return "Enumerate interfaces on '" + path + "'\n" + "AddAPI: VNX_PROVIDE " + "<ptr>" +
                   " 'fixture' 'provider' from 'fixture provider', size " + std::to_string(kTableSize) + "\n";
        std::string folder = path.substr(0, path.rfind('/'));
        size_t at = reason.find("%F");
        if (at != std::string::npos)
            reason.replace(at, 2, folder);
        return "dlopen '" + path + "' failed\n  dlerror: 'untrusted: " + reason + "'\n";
    }
};

TEST_P(ModuleTrust, IsRefusedWithItsReasonUnlessAllowed)
{
    if (GetParam().rootOnly && geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    CTempDir dir;
    std::string path = Place(dir);
    Str refusal;
    EXPECT_EQ(mServer->RefusesModuleFile(path.c_str(), refusal), *GetParam().reason != '\0');
    Load(path);
    EXPECT_EQ(MaskPointers(TakeLog()), Expected(path));
    EXPECT_EQ(IsLoaded(path), *GetParam().reason == '\0');
}

TEST_P(ModuleTrust, IsLoadedWhenAllowed)
{
    if (GetParam().rootOnly && geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    CTempDir dir;
    std::string path = Place(dir);
    mServer->AllowUntrustedModules(true);
    Str refusal;
    EXPECT_FALSE(mServer->RefusesModuleFile(path.c_str(), refusal)) << refusal.GetBuffer();
    Load(path);
    EXPECT_TRUE(IsLoaded(path));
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
