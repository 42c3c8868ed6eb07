// Module files that the dynamic loader must never see: a copy cut short
// (mapping it would end the process with SIGBUS), or one whose library from
// its own folders is, files that are not regular (opening a FIFO blocks), a
// file this server has already loaded under another name (its entry
// function would run again on the same client), and a file built for
// another machine (which the loader calls missing).

#include <elf.h>
#include <stddef.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "read_file.h"
#include "server_test.h"
#include "temp_dir.h"

namespace
{

std::string Refused(const std::string& path, const std::string& reason)
{
    return "dlopen '" + path + "' failed\n  dlerror: '" + reason + "'\n";
}

const std::string PROVIDER = FixturePath("provider", "provider.so");

// Where the module's last loadable segment ends in the file: what lies
// beyond (section headers, symbols, debug information) the loader never maps.
template <typename Ehdr, typename Phdr>
size_t LoadedEnd(const std::string& bytes)
{
    Ehdr header;
    memcpy(&header, bytes.data(), sizeof header);
    size_t end = 0;
    for (size_t i = 0; i < header.e_phnum; i++)
    {
        Phdr segment;
        memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD)
            end = std::max(end, (size_t)(segment.p_offset + segment.p_filesz));
    }
    return end;
}

size_t LoadedEnd(const std::string& bytes)
{
    if (bytes[EI_CLASS] == ELFCLASS32)
        return LoadedEnd<Elf32_Ehdr, Elf32_Phdr>(bytes);
    return LoadedEnd<Elf64_Ehdr, Elf64_Phdr>(bytes);
}

struct CTruncation
{
    const char* name;
    // The bytes kept; when negative, that many short of the loaded end.
    long length;
    const char* reason;
};

// Names the case in test listings.
void PrintTo(const CTruncation& c, std::ostream* os)
{
    *os << c.name;
}

class TruncatedModule : public ServerTest, public testing::WithParamInterface<CTruncation>
{
};

TEST_P(TruncatedModule, IsRefusedBeforeTheLoaderMapsIt)
{
    CTempDir dir;
    std::string bytes = ReadFile(PROVIDER);
    size_t length = GetParam().length < 0 ? LoadedEnd(bytes) + GetParam().length : (size_t)GetParam().length;
    ASSERT_GT(bytes.size(), length);
    std::string path = dir.Write("cut.so", bytes.substr(0, length));
    Load(path);
    EXPECT_EQ(TakeLog(), Refused(path, GetParam().reason));
    EXPECT_FALSE(IsLoaded(path));
}

INSTANTIATE_TEST_SUITE_P(
    ModuleFile, TruncatedModule,
    testing::Values(CTruncation{"64Bytes", 64, "truncated: program headers past the end of the file"},
                    CTruncation{"1024Bytes", 1024, "truncated: segment past the end of the file"},
                    CTruncation{"4096Bytes", 4096, "truncated: segment past the end of the file"},
                    CTruncation{"OneByteShortOfTheLoadedEnd", -1, "truncated: segment past the end of the file"}),
    [](const testing::TestParamInfo<CTruncation>& info) { return std::string(info.param.name); });

using ModuleFile = ServerTest;

TEST_F(ModuleFile, ThatIsAFifoIsRefusedWithoutOpeningIt)
{
    CTempDir dir;
    std::string path = dir.File("z.so");
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    Load(path);
    EXPECT_EQ(TakeLog(), Refused(path, "not a regular file"));
}

TEST_F(ModuleFile, ThatIsAFolderOrALinkToOneIsRefused)
{
    CTempDir dir;
    std::string folder = dir.File("d.so");
    std::string link = dir.File("l.so");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, symlink(folder.c_str(), link.c_str()));
    Load(folder);
    Load(link);
    EXPECT_EQ(TakeLog(), Refused(folder, "not a regular file") + Refused(link, "not a regular file"));
}

TEST_F(ModuleFile, ReachedAgainByALinkOrTheSamePathIsNotLoadedTwice)
{
    CTempDir dir;
    std::string copy = dir.Write("copy.so", ReadFile(PROVIDER));
    std::string hard = dir.File("hard.so");
    std::string soft = dir.File("soft.so");
    ASSERT_EQ(0, link(copy.c_str(), hard.c_str()));
    ASSERT_EQ(0, symlink(copy.c_str(), soft.c_str()));
    Load(copy);
    TakeLog();
    Load(hard);
    Load(soft);
    Load(copy);
    std::string again = "already loaded as '" + copy + "'";
    EXPECT_EQ(TakeLog(), Refused(hard, again) + Refused(soft, again) + Refused(copy, again));
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "fixture provider (not active)\n");
}

// A scan opens what its folder's listing names a regular file at once: a
// link, a FIFO or a folder there is still looked at first.
TEST_F(ModuleFile, AScanLoadsTheRegularFilesItListsAndRefusesTheRest)
{
    CTempDir dir;
    std::string copy = dir.Write("copy.so", ReadFile(PROVIDER));
    std::string pipe = dir.File("pipe.so");
    std::string folder = dir.File("d.so");
    std::string soft = dir.File("soft.so");
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, symlink(copy.c_str(), soft.c_str()));
    AddPath(dir.Path() + "/");
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    std::string log = TakeLog();
    for (const std::string& path : {pipe, folder})
        EXPECT_NE(log.find(Refused(path, "not a regular file")), std::string::npos) << log;
    // Whichever name comes first is loaded, the other is the same file.
    bool copyFirst = log.find("Found '" + copy + "'") < log.find("Found '" + soft + "'");
    std::string second = copyFirst ? soft : copy;
    std::string first = copyFirst ? copy : soft;
    EXPECT_NE(log.find(Refused(second, "already loaded as '" + first + "'")), std::string::npos) << log;
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "fixture provider (not active)\n");
}

TEST_F(ModuleFile, ReplacedUnderTheSamePathIsNotLoadedAgain)
{
    CTempDir dir;
    std::string path = dir.Write("m.so", ReadFile(PROVIDER));
    Load(path);
    TakeLog();
    // A new file (another inode) under the name the loader holds.
    std::string fresh = dir.Write("fresh.so", ReadFile(PROVIDER));
    ASSERT_EQ(0, rename(fresh.c_str(), path.c_str()));
    Load(path);
    EXPECT_EQ(TakeLog(), Refused(path, "already loaded as '" + path + "'"));
    mServer->DumpActiveClients();
    EXPECT_EQ(TakeLog(), "fixture provider (not active)\n");
}

// The program header table moved to the end of the file, past the bytes
// read with the ELF header; with hugeSegments, each loadable segment then
// claims a gigabyte of the file.
template <typename Ehdr, typename Phdr> std::string WithTableAtTheEnd(const std::string& bytes, bool hugeSegments)
{
    Ehdr header;
    memcpy(&header, bytes.data(), sizeof header);
    std::vector<Phdr> table(header.e_phnum);
    memcpy(table.data(), bytes.data() + header.e_phoff, table.size() * sizeof(Phdr));
    for (Phdr& segment : table)
        if (hugeSegments && segment.p_type == PT_LOAD)
            segment.p_filesz = 1 << 30;
    std::string moved = bytes;
    header.e_phoff = moved.size();
    memcpy(&moved[0], &header, sizeof header);
    moved.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(Phdr));
    return moved;
}

// The same for a module of this build's class.
std::string WithTableAtTheEnd(const std::string& bytes, bool hugeSegments)
{
    if (bytes[EI_CLASS] == ELFCLASS32)
        return WithTableAtTheEnd<Elf32_Ehdr, Elf32_Phdr>(bytes, hugeSegments);
    return WithTableAtTheEnd<Elf64_Ehdr, Elf64_Phdr>(bytes, hugeSegments);
}

struct CMovedTableCase
{
    const char* name;
    bool hugeSegments;
    size_t cut; // bytes taken off the end afterwards
    const char* reason;
};

void PrintTo(const CMovedTableCase& c, std::ostream* os)
{
    *os << c.name;
}

const CMovedTableCase MOVED_TABLE_CASES[] = {
    {"SegmentPastTheEnd", true, 0, "truncated: segment past the end of the file"},
    {"TableCut", false, 8, "truncated: program headers past the end of the file"},
};

class MovedTable : public ServerTest, public testing::WithParamInterface<CMovedTableCase>
{
};

TEST_P(MovedTable, IsReadWhereTheHeaderSays)
{
    CTempDir dir;
    std::string bytes = WithTableAtTheEnd(ReadFile(PROVIDER), GetParam().hugeSegments);
    ASSERT_GT(bytes.size(), 2048u);
    std::string path = dir.Write("moved.so", bytes.substr(0, bytes.size() - GetParam().cut));
    Load(path);
    EXPECT_EQ(TakeLog(), Refused(path, GetParam().reason));
    EXPECT_FALSE(IsLoaded(path));
}

INSTANTIATE_TEST_SUITE_P(ModuleFile, MovedTable, testing::ValuesIn(MOVED_TABLE_CASES),
                         [](const testing::TestParamInfo<CMovedTableCase>& info) { return info.param.name; });

// An empty program header table said to lie past the bytes read with the ELF
// header holds nothing outside the file: the loader, not the check, answers.
TEST_F(ServerTest, AnEmptyProgramHeaderTableFarInIsNotRefusedAsTruncated)
{
    CTempDir dir;
    std::string bytes = ReadFile(PROVIDER);
    ASSERT_GT(bytes.size(), 2048u);
    bool wide = bytes[EI_CLASS] == ELFCLASS64;
    uint64_t end = bytes.size();
    uint16_t none = 0;
    memcpy(&bytes[wide ? offsetof(Elf64_Ehdr, e_phoff) : offsetof(Elf32_Ehdr, e_phoff)], &end, wide ? 8 : 4);
    memcpy(&bytes[wide ? offsetof(Elf64_Ehdr, e_phnum) : offsetof(Elf32_Ehdr, e_phnum)], &none, sizeof none);
    Str reason;
    EXPECT_FALSE(mServer->RefusesModuleFile(dir.Write("empty-table.so", bytes).c_str(), reason)) << reason.GetBuffer();
}

// A copy of a module file with another ELF machine in its header.
std::string WithMachine(std::string bytes, uint16_t machine)
{
    memcpy(&bytes[offsetof(Elf64_Ehdr, e_machine)], &machine, sizeof machine);
    return bytes;
}

struct CMachineCase
{
    const char* name;
    uint16_t machine;
    const char* reason;
};

void PrintTo(const CMachineCase& c, std::ostream* os)
{
    *os << c.name;
}

const CMachineCase MACHINE_CASES[] = {
    {"AArch64", EM_AARCH64, "built for aarch64, this host is x86-64"},
    {"RiscV", EM_RISCV, "built for riscv, this host is x86-64"},
    {"UnknownMachine", 0x1234, "built for machine 4660, this host is x86-64"},
};

class ForeignModule : public ServerTest, public testing::WithParamInterface<CMachineCase>
{
};

TEST_P(ForeignModule, IsRefusedNamingBothMachines)
{
#ifndef __x86_64__
    GTEST_SKIP() << "the texts name x86-64 as the host";
#endif
    CTempDir dir;
    std::string path = dir.Write("foreign.so", WithMachine(ReadFile(PROVIDER), GetParam().machine));
    Str reason;
    EXPECT_TRUE(mServer->RefusesModuleFile(path.c_str(), reason));
    Load(path);
    EXPECT_EQ(TakeLog(), Refused(path, GetParam().reason));
    EXPECT_FALSE(IsLoaded(path));
}

INSTANTIATE_TEST_SUITE_P(ModuleFile, ForeignModule, testing::ValuesIn(MACHINE_CASES),
                         [](const testing::TestParamInfo<CMachineCase>& info) { return std::string(info.param.name); });

// A module that needs a library from its own folder ($ORIGIN/../lib, as a
// RUNPATH or an RPATH), with the library's copy cut, open to others, built
// for another machine or whole.
struct CLibraryCase
{
    const char* name;
    const char* module; // runpath or rpath
    long length; // the library's bytes kept: 0 all, negative that many short of the loaded end
    mode_t mode;
    uint16_t machine; // 0: as built
    // The refusal ("%L" the library's path as the loader would open it);
    // empty when the module loads.
    const char* reason;
};

void PrintTo(const CLibraryCase& c, std::ostream* os)
{
    *os << c.name;
}

const char CUT_LIBRARY[] = "its library '%L': truncated: segment past the end of the file";

// clang-format off
const CLibraryCase LIBRARY_CASES[] = {
    {"RunpathLibraryOneByteShort", "runpath", -1, 0644, 0, CUT_LIBRARY},
    {"RunpathLibraryCutTo4K", "runpath", 4096, 0644, 0, CUT_LIBRARY},
    {"RpathLibraryOneByteShort", "rpath", -1, 0644, 0, CUT_LIBRARY},
    {"RunpathLibraryOthersMayWrite", "runpath", 0, 0666, 0, "its library '%L': untrusted: others may write the file"},
    {"RunpathLibraryForAnotherMachineIsPassedOver", "runpath", 0, 0644, EM_AARCH64,
     "libfixturelib.so: cannot open shared object file: No such file or directory"},
    {"RunpathLibraryWhole", "runpath", 0, 0644, 0, ""},
    {"RpathLibraryWhole", "rpath", 0, 0644, 0, ""},
};
// clang-format on

class ModuleLibrary : public ServerTest, public testing::WithParamInterface<CLibraryCase>
{
};

TEST_P(ModuleLibrary, IsCheckedAsTheModuleAndTheRestStillLoads)
{
    const CLibraryCase& c = GetParam();
    CTempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("mods").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dir.File("lib").c_str(), 0755));
    std::string module = std::string(c.module) + ".so";
    std::string path = dir.Write("mods/" + module, ReadFile(FixturePath("runpath/mods", module)));
    std::string bytes = ReadFile(FixturePath("runpath/lib", "libfixturelib.so"));
    size_t length = c.length == 0 ? bytes.size() : c.length < 0 ? LoadedEnd(bytes) + c.length : (size_t)c.length;
    std::string library = dir.Write("lib/libfixturelib.so", bytes.substr(0, length));
    if (c.machine)
        library = dir.Write("lib/libfixturelib.so", WithMachine(bytes, c.machine));
    ASSERT_EQ(0, chmod(library.c_str(), c.mode));
    std::string reason = c.reason;
    for (size_t at = reason.find("%L"); at != std::string::npos; at = reason.find("%L", at))
        reason.replace(at, 2, dir.Path() + "/mods/../lib/libfixturelib.so");
    Load(path);
    Load(PROVIDER);
    std::string loadedProvider = "Enumerate interfaces on '" + PROVIDER + "'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' " +
                                 "'provider' from 'fixture provider', size " + std::to_string(kTableSize) + "\n";
    std::string loadedModule = "Enumerate interfaces on '" + path + "'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' '" +
                               c.module + "' from 'fixture " + c.module + "', size " + std::to_string(kTableSize) +
                               "\n";
    EXPECT_EQ(MaskPointers(TakeLog()), (reason.empty() ? loadedModule : Refused(path, reason)) + loadedProvider);
    EXPECT_EQ(IsLoaded(path), reason.empty());
    EXPECT_TRUE(IsLoaded(PROVIDER));
}

INSTANTIATE_TEST_SUITE_P(ModuleFile, ModuleLibrary, testing::ValuesIn(LIBRARY_CASES),
                         [](const testing::TestParamInfo<CLibraryCase>& info) { return std::string(info.param.name); });

// Control bytes in a module's path are shown escaped in the log, so that a
// newline cannot split a line nor an escape sequence reach a terminal; the
// loader and the observer still get the path itself.
struct CNameCase
{
    const char* name;
    const char* file; // in a fresh folder
    bool fifo; // else a copy of the provider
    const char* logged; // "%D" the folder
};

void PrintTo(const CNameCase& c, std::ostream* os)
{
    *os << c.name;
}

const CNameCase NAME_CASES[] = {
    {"NewlineInALoadedModule", "a\nb.so", false,
     "Enumerate interfaces on '%D/a\\x0ab.so'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' 'provider' from 'fixture "
     "provider', size SIZE\n"},
    {"EscapeAndTabInARefusedModule", "c\x1b[2J\t.so", true,
     "dlopen '%D/c\\x1b[2J\\x09.so' failed\n  dlerror: 'not a regular file'\n"},
    {"NewlineInTheNameOfAnAlreadyLoadedModule", "d\n.so", false, nullptr},
};

class ModuleName : public ServerTest, public testing::WithParamInterface<CNameCase>
{
};

TEST_P(ModuleName, IsLoggedWithItsControlBytesEscaped)
{
    const CNameCase& c = GetParam();
    CTempDir dir;
    std::string path = dir.File(c.file);
    if (c.fifo)
        ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    else
        dir.Write(c.file, ReadFile(PROVIDER));
    std::string expected;
    if (c.logged)
    {
        expected = c.logged;
        expected.replace(expected.find("%D"), 2, dir.Path());
        size_t size = expected.find("SIZE");
        if (size != std::string::npos)
            expected.replace(size, 4, std::to_string(kTableSize));
    }
    else
    {
        // Loaded first, the same file under its own name is then refused.
        Load(path);
        TakeLog();
        std::string shown = dir.Path() + "/d\\x0a.so";
        expected = Refused(shown, "already loaded as '" + shown + "'");
    }
    Load(path);
    EXPECT_EQ(MaskPointers(TakeLog()), expected);
    // Asking the loader about a FIFO would block in its open.
    if (!c.fifo)
    {
        EXPECT_TRUE(IsLoaded(path));
    }
}

INSTANTIATE_TEST_SUITE_P(ModuleFile, ModuleName, testing::ValuesIn(NAME_CASES),
                         [](const testing::TestParamInfo<CNameCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleFile, AScanOfAFolderWithANewlineInItsNameLogsItEscaped)
{
    CTempDir dir;
    std::string folder = dir.File("x\ny");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    dir.Write("x\ny/m.so", ReadFile(PROVIDER));
    AddPath(folder + "/");
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    std::string shown = dir.Path() + "/x\\x0ay/";
    EXPECT_EQ(MaskPointers(TakeLog()), "Vonex Scanning modules path: " + shown + "\nFound '" + shown +
                                           "m.so'\nEnumerate interfaces on '" + shown +
                                           "m.so'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' 'provider' from 'fixture "
                                           "provider', size " +
                                           std::to_string(kTableSize) + "\n");
    EXPECT_TRUE(IsLoaded(folder + "/m.so"));
}

} // namespace
