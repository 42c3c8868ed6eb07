#include "module_file_elf.h"

#include <elf.h>
#include <endian.h>
#include <link.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

namespace
{

const char* const HEADERS_OUTSIDE = "truncated: program headers past the end of the file";
const char* const SEGMENT_OUTSIDE = "truncated: segment past the end of the file";

// The largest dynamic section and string table read: far beyond any real
// library's, so that a hostile length cannot make the check allocate much.
const uint64_t DYNAMIC_LIMIT = 1 << 16;
const uint64_t STRINGS_LIMIT = 1 << 20;

#if defined(__x86_64__)
const uint16_t HOST_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
const uint16_t HOST_MACHINE = EM_AARCH64;
#elif defined(__i386__)
const uint16_t HOST_MACHINE = EM_386;
#elif defined(__arm__)
const uint16_t HOST_MACHINE = EM_ARM;
#elif defined(__riscv)
const uint16_t HOST_MACHINE = EM_RISCV;
#elif defined(__powerpc64__)
const uint16_t HOST_MACHINE = EM_PPC64;
#elif defined(__powerpc__)
const uint16_t HOST_MACHINE = EM_PPC;
#elif defined(__s390__)
const uint16_t HOST_MACHINE = EM_S390;
#elif defined(__mips__)
const uint16_t HOST_MACHINE = EM_MIPS;
#else
// An unknown host: its modules' machine is left to the loader.
const uint16_t HOST_MACHINE = EM_NONE;
#endif

struct CMachineName
{
    uint16_t machine;
    const char* name;
};

// The names the toolchains give the machines (as in their target triplets).
const CMachineName MACHINE_NAMES[] = {
    {EM_X86_64, "x86-64"}, {EM_AARCH64, "aarch64"}, {EM_386, "i386"},  {EM_ARM, "arm"},   {EM_RISCV, "riscv"},
    {EM_PPC64, "ppc64"},   {EM_PPC, "powerpc"},     {EM_S390, "s390"}, {EM_MIPS, "mips"}, {EM_SPARCV9, "sparc64"},
    {EM_IA_64, "ia64"},    {EM_ALPHA, "alpha"},     {EM_SH, "sh"},     {EM_68K, "m68k"},  {EM_PARISC, "hppa"},
};

std::string MachineName(uint16_t machine)
{
    for (const CMachineName& known : MACHINE_NAMES)
        if (known.machine == machine)
            return known.name;
    return "machine " + std::to_string(machine);
}

// Whether [offset, offset + length) lies inside a file of size bytes,
// without letting the sum overflow.
bool Inside(uint64_t offset, uint64_t length, uint64_t size)
{
    return length <= size && offset <= size - length;
}

// length bytes at offset, from the start read already when they lie in it.
bool ReadAt(int fd, const std::vector<unsigned char>& start, uint64_t offset, uint64_t length,
            std::vector<unsigned char>& bytes)
{
    if (Inside(offset, length, start.size()))
    {
        bytes.assign(start.begin() + (ptrdiff_t)offset, start.begin() + (ptrdiff_t)(offset + length));
        return true;
    }
    bytes.resize((size_t)length);
    return length == 0 || pread(fd, bytes.data(), (size_t)length, (off_t)offset) == (ssize_t)length;
}

template <typename Ehdr, typename Phdr, typename Dyn>
class CElfReader
{
public:
    CElfReader(int fd, uint64_t size, const std::vector<unsigned char>& start, CVnxElf& elf)
        : mFd(fd), mSize(size), mStart(start), mElf(elf)
    {
    }

    void Read()
    {
        Ehdr header;
        if (mStart.size() < sizeof header)
            return;
        memcpy(&header, mStart.data(), sizeof header);
        mElf.judged = true;
        mElf.hostClass = sizeof(Ehdr) == sizeof(ElfW(Ehdr));
        mElf.machine = header.e_machine;
        if (header.e_phentsize != sizeof(Phdr))
            return;
        uint64_t length = (uint64_t)header.e_phnum * sizeof(Phdr);
        if (!Inside(header.e_phoff, length, mSize))
        {
            mElf.outside = HEADERS_OUTSIDE;
            return;
        }
        // An empty table has nothing to read, wherever it is said to lie.
        if (length == 0)
            return;
        std::vector<unsigned char> table;
        if (!ReadAt(mFd, mStart, header.e_phoff, length, table))
        {
            mElf.outside = HEADERS_OUTSIDE;
            return;
        }
        mSegments.resize(header.e_phnum);
        memcpy(mSegments.data(), table.data(), (size_t)length);
        for (const Phdr& segment : mSegments)
            if (segment.p_type == PT_LOAD && !Inside(segment.p_offset, segment.p_filesz, mSize))
            {
                mElf.outside = SEGMENT_OUTSIDE;
                return;
            }
        for (const Phdr& segment : mSegments)
            if (segment.p_type == PT_DYNAMIC)
                ReadDynamic(segment);
    }

private:
    // The file offset of a virtual address that a loadable segment maps
    // from the file; false when none does.
    bool OffsetOf(uint64_t address, uint64_t& offset) const
    {
        for (const Phdr& segment : mSegments)
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz)
            {
                offset = segment.p_offset + (address - segment.p_vaddr);
                return true;
            }
        return false;
    }

    void ReadDynamic(const Phdr& segment)
    {
        uint64_t length = segment.p_filesz - segment.p_filesz % sizeof(Dyn);
        std::vector<unsigned char> bytes;
        if (length == 0 || length > DYNAMIC_LIMIT || !Inside(segment.p_offset, length, mSize) ||
            !ReadAt(mFd, mStart, segment.p_offset, length, bytes))
            return;
        std::vector<Dyn> entries(length / sizeof(Dyn));
        memcpy(entries.data(), bytes.data(), (size_t)length);
        uint64_t strtab = 0, strsz = 0;
        bool hasStrtab = false;
        for (const Dyn& entry : entries)
        {
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag == DT_STRTAB)
                hasStrtab = OffsetOf(entry.d_un.d_ptr, strtab);
            else if (entry.d_tag == DT_STRSZ)
                strsz = entry.d_un.d_val;
        }
        std::vector<unsigned char> strings;
        if (!hasStrtab || strsz == 0 || strsz > STRINGS_LIMIT || !Inside(strtab, strsz, mSize) ||
            !ReadAt(mFd, mStart, strtab, strsz, strings))
            return;
        for (const Dyn& entry : entries)
        {
            if (entry.d_tag == DT_NULL)
                break;
            std::string text;
            if (!StringAt(strings, entry.d_un.d_val, text))
                continue;
            if (entry.d_tag == DT_NEEDED)
                mElf.needed.push_back(text);
            else if (entry.d_tag == DT_RPATH)
                mElf.hasRpath = true, mElf.rpath = text;
            else if (entry.d_tag == DT_RUNPATH)
                mElf.hasRunpath = true, mElf.runpath = text;
        }
    }

    // The string at offset of the string table, ended inside it.
    static bool StringAt(const std::vector<unsigned char>& strings, uint64_t offset, std::string& text)
    {
        if (offset >= strings.size())
            return false;
        const unsigned char* begin = strings.data() + offset;
        const void* end = memchr(begin, '\0', strings.size() - (size_t)offset);
        if (!end)
            return false;
        text.assign((const char*)begin, (const char*)end);
        return true;
    }

    int mFd;
    uint64_t mSize;
    const std::vector<unsigned char>& mStart;
    CVnxElf& mElf;
    std::vector<Phdr> mSegments;
};

} // namespace

void Vnx_ReadElf(int fd, uint64_t size, CVnxElf& elf)
{
    // The ELF header and, in every usual layout, the program headers right
    // after it, in one read.
    std::vector<unsigned char> start(2048);
    ssize_t got = pread(fd, start.data(), start.size(), 0);
    start.resize(got > 0 ? (size_t)got : 0);
    if (start.size() < EI_NIDENT || memcmp(start.data(), ELFMAG, SELFMAG) != 0)
        return;
    if (start[EI_DATA] != (__BYTE_ORDER == __LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB))
        return;
    if (start[EI_CLASS] == ELFCLASS32)
        CElfReader<Elf32_Ehdr, Elf32_Phdr, Elf32_Dyn>(fd, size, start, elf).Read();
    else if (start[EI_CLASS] == ELFCLASS64)
        CElfReader<Elf64_Ehdr, Elf64_Phdr, Elf64_Dyn>(fd, size, start, elf).Read();
}

bool Vnx_ForThisHost(const CVnxElf& elf)
{
    return elf.judged && elf.hostClass && (HOST_MACHINE == EM_NONE || elf.machine == HOST_MACHINE);
}

bool Vnx_ForeignMachine(const CVnxElf& elf, Str& reason)
{
    if (!elf.judged || !elf.hostClass || Vnx_ForThisHost(elf))
        return false;
    reason.Format("built for %s, this host is %s", MachineName(elf.machine).c_str(), MachineName(HOST_MACHINE).c_str());
    return true;
}
