// Module files that someone other than the running user could have put in
// place or changed are refused before the loader maps them, unless the host
// allows them.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "read_file.h"
#include "server_test.h"
#include "temp_dir.h"
#include "trust_fixture.h"

namespace
{

// Copies of a provider module are put in folders of chosen modes, owners and links, and the server
// is asked about each in two ways: RefusesModuleFile gives the verdict without loading, then Load
// has to act on it. Both answers, the exact log and IsLoaded must agree with the reason in the
// case table, where an empty reason means that the module loads. SetUp of each parameterised
// fixture builds the files before the test body runs, and a second test repeats the cases with
// untrusted modules allowed. Two single tests cover a relative path and a folder whose mode
// changes between scans.
struct CTrustCase
{
    // Also the last part of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Another user's file or folder needs root, and tests root's rule.
    CModulePlacement placement;
    // After "untrusted: " ("%F" the folder); empty when the module loads.
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure would show the case as raw bytes.
void PrintTo(const CTrustCase& c, std::ostream* os)
{
    *os << c.name;
}

// The log of loading the provider fixture from path, or of refusing it as
// untrusted for reason (after "untrusted: ", "%F" its folder).
std::string LoadedOrRefused(const std::string& path, const std::string& reason)
{
    // The pointer is already written as <ptr>, because the callers pass the log through
    // MaskPointers before they compare it with this text.
    if (reason.empty())
        return "Enumerate interfaces on '" + path + "'\n" + "AddAPI: VNX_PROVIDE " + "<ptr>" +
               " 'fixture' 'provider' from 'fixture provider', size " + std::to_string(kTableSize) + "\n";
    return UntrustedRefusal(path, reason);
}

// The two flags after the modes say that the file, then the folder, is another user's. Write
// permission for the group is accepted, as 0770 with 0664 shows, while one write bit for others is
// enough to refuse: 0666 on the file or 0777 on the folder. The sticky bit does not excuse the
// folder that holds the file, so 01777 gives the same reason as 0777.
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
        // A fatal failure inside a called function only leaves that function, so the macro is
        // needed to stop SetUp here as well.
        ASSERT_NO_FATAL_FAILURE(ServerTest::SetUp());
        // Checked before PlaceModule, which could not change an owner without root.
        if (GetParam().placement.NeedsRoot() && geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        ASSERT_NO_FATAL_FAILURE(
            PlaceModule(mDir, FixturePath("provider", "provider.so"), "m.so", GetParam().placement, mPath));
    }

    CTempDir mDir;
    std::string mPath;
};

TEST_P(ModuleTrust, IsRefusedWithItsReasonUnlessAllowed)
{
    Str refusal;
    // GroupMayWrite has an empty reason, so false is expected; FileOfAnotherUser has a text, so
    // true. The log is not drained between this call and the comparison below, so a line written
    // by the question itself would fail the test too.
    EXPECT_EQ(mServer->RefusesModuleFile(mPath.c_str(), refusal), *GetParam().reason != '\0');
    Load(mPath);
    EXPECT_EQ(MaskPointers(TakeLog()), LoadedOrRefused(mPath, GetParam().reason));
    EXPECT_EQ(IsLoaded(mPath), *GetParam().reason == '\0');
}

TEST_P(ModuleTrust, IsLoadedWhenAllowed)
{
    // Has to come before both the question and the load, since each of them is expected to follow
    // the setting.
    mServer->AllowUntrustedModules(true);
    Str refusal;
    EXPECT_FALSE(mServer->RefusesModuleFile(mPath.c_str(), refusal)) << refusal.GetBuffer();
    Load(mPath);
    EXPECT_TRUE(IsLoaded(mPath));
}

// A test is then called, for example, Modes/ModuleTrust.IsLoadedWhenAllowed/GroupMayWrite.
INSTANTIATE_TEST_SUITE_P(Modes, ModuleTrust, testing::ValuesIn(TRUST_CASES),
                         [](const testing::TestParamInfo<CTrustCase>& info) { return std::string(info.param.name); });

// A module reached through links or folders below one that others may
// write is judged by every folder on the way to its real file.
struct CLayoutCase
{
    const char* name;
    // The table lists a folder before its contents. The fields of an entry are the path, the kind
    // ('d' folder, 'f' file, 'l' link), the mode, and the target of a link, which may itself start
    // with "%D".
    std::vector<CLayoutEntry> layout;
    const char* module; // the path loaded, in the layout
    bool needsRoot; // a folder of root's
    // After "untrusted: ", "%D" the layout's folder; empty when it loads.
    const char* reason;
};

void PrintTo(const CLayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

// Laid out by hand: a case a few lines.
// clang-format off
const CLayoutCase LAYOUT_CASES[] = {
    {"LinkToAFileInAFolderOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/m.so", 'f', 0644, nullptr}, {"mods", 'd', 0755, nullptr},
      {"mods/m.so", 'l', 0, "../ww/m.so"}},
     "mods/m.so", false, "others may write the folder '%D/ww' on the way to its real path '%D/ww/m.so'"},
    {"AbsoluteLinkToAFileInAFolderOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/m.so", 'f', 0644, nullptr}, {"mods", 'd', 0755, nullptr},
      {"mods/m.so", 'l', 0, "%D/ww/m.so"}},
     "mods/m.so", false, "others may write the folder '%D/ww' on the way to its real path '%D/ww/m.so'"},
    {"FolderInsideAFolderOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/sub", 'd', 0755, nullptr}, {"ww/sub/m.so", 'f', 0644, nullptr}},
     "ww/sub/m.so", false, "others may write the folder '%D/ww' on the way to its real path '%D/ww/sub/m.so'"},
    {"LinkIntoAFolderInsideAFolderOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/sub", 'd', 0755, nullptr}, {"ww/sub/m.so", 'f', 0644, nullptr},
      {"mods", 'd', 0755, nullptr}, {"mods/m.so", 'l', 0, "../ww/sub/m.so"}},
     "mods/m.so", false, "others may write the folder '%D/ww' on the way to its real path '%D/ww/sub/m.so'"},
    {"LinkedFolderInsideAFolderOthersMayWrite",
     {{"ww", 'd', 0777, nullptr}, {"ww/sub", 'd', 0755, nullptr}, {"ww/sub/m.so", 'f', 0644, nullptr},
      {"mods", 'l', 0, "ww/sub"}},
     "mods/m.so", false, "others may write the folder '%D/ww' on the way to its real path '%D/ww/sub/m.so'"},
    {"LinkOnTheWayInAFolderOthersMayWrite",
     {{"safe", 'd', 0755, nullptr}, {"safe/m.so", 'f', 0644, nullptr}, {"hop", 'd', 0777, nullptr},
      {"hop/m.so", 'l', 0, "../safe/m.so"}, {"mods", 'd', 0755, nullptr}, {"mods/m.so", 'l', 0, "../hop/m.so"}},
     "mods/m.so", false, "others may write the folder '%D/hop' on the way to its real path '%D/safe/m.so'"},
    {"LinkIntoAStickyFolder",
     {{"sticky", 'd', 01777, nullptr}, {"sticky/m.so", 'f', 0644, nullptr}, {"mods", 'd', 0755, nullptr},
      {"mods/m.so", 'l', 0, "../sticky/m.so"}},
     "mods/m.so", false, "others may write the folder '%D/sticky' on the way to its real path '%D/sticky/m.so'"},
    {"LinkToATrustedFile",
     {{"safe", 'd', 0755, nullptr}, {"safe/m.so", 'f', 0644, nullptr}, {"mods", 'd', 0755, nullptr},
      {"mods/m.so", 'l', 0, "../safe/m.so"}},
     "mods/m.so", false, ""},
    {"FolderInsideAStickyFolderOfRoot",
     {{"sticky", 'd', 01777, nullptr}, {"sticky/sub", 'd', 0755, nullptr}, {"sticky/sub/m.so", 'f', 0644, nullptr}},
     "sticky/sub/m.so", true, ""},
};
// clang-format on

class ModuleLayout : public ServerTest, public testing::WithParamInterface<CLayoutCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ServerTest::SetUp());
        // A sticky folder further up the path is accepted when it is root's, so sticky/sub/m.so
        // loads. A sticky folder that holds the real file itself is refused, and that case runs
        // with or without root.
        if (GetParam().needsRoot && geteuid() != 0)
            GTEST_SKIP() << "a folder of root's needs root";
        ASSERT_NO_FATAL_FAILURE(BuildLayout(mDir, FixturePath("provider", "provider.so"), GetParam().layout));
    }

    CTempDir mDir;
};

TEST_P(ModuleLayout, IsJudgedByEveryFolderOnTheWayToItsRealFile)
{
    std::string path = mDir.File(GetParam().module);
    // In LinkOnTheWayInAFolderOthersMayWrite, mods/m.so leads to hop/m.so and that to safe/m.so;
    // hop is blamed although the real file lies in safe.
    std::string reason = InDir(mDir, GetParam().reason);
    Str refusal;
    EXPECT_EQ(mServer->RefusesModuleFile(path.c_str(), refusal), !reason.empty());
    Load(path);
    EXPECT_EQ(MaskPointers(TakeLog()), LoadedOrRefused(path, reason));
    EXPECT_EQ(IsLoaded(path), reason.empty());
}

TEST_P(ModuleLayout, IsLoadedWhenAllowed)
{
    mServer->AllowUntrustedModules(true);
    Load(mDir.File(GetParam().module));
    EXPECT_TRUE(IsLoaded(mDir.File(GetParam().module)));
}

INSTANTIATE_TEST_SUITE_P(Links, ModuleLayout, testing::ValuesIn(LAYOUT_CASES),
                         [](const testing::TestParamInfo<CLayoutCase>& info) { return std::string(info.param.name); });

TEST_F(ServerTest, ARelativePathNamesTheCurrentFolder)
{
    CTempDir dir;
    std::string path = dir.Write("m.so", ReadFile(FixturePath("provider", "provider.so")));
    // chmod sets the mode exactly, while a mode given at creation would be cut by the umask.
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0777));
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    Str refusal;
    // Kept in a variable so that the process is back in its earlier folder before the result is
    // judged and before the temporary folder goes; the current folder is shared by the whole
    // process.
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
    // Each stream is a temporary, closed at the end of its statement, so both files are complete
    // before the scan.
    for (const char* name : {"/a.so", "/b.so"})
        std::ofstream(folder + name, std::ios::binary) << module;
    AddPath(folder + "/");
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    EXPECT_EQ(mServer->GetClientSlots().size(), 2u);
    ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    // Drops the lines of the first scan, so that the count below is of the second scan alone.
    TakeLog();
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    // The first closing quote ends the folder, the second one the dlerror text.
    std::string refused = "  dlerror: 'untrusted: others may write its folder '" + folder + "''\n";
    std::string log = TakeLog();
    size_t count = 0;
    // Both files passed the first scan, yet each has to be refused now, which gives one such line
    // per file.
    for (size_t at = log.find(refused); at != std::string::npos; at = log.find(refused, at + 1))
        count++;
    EXPECT_EQ(count, 2u) << log;
}

} // namespace
