/*
 * Lists the names a module exports by reading its ELF file as plain bytes, without loading it, so
 * none of its code runs. The whole file is read into memory, then the section headers lead to the
 * dynamic symbols and their string table. Every offset comes from the file itself, so ranges are
 * checked before the reads that rely on them.
 */
#include "exports.h"

#include <elf.h>
#include <link.h>
#include <string.h>

#include <fstream>
#include <iterator>

namespace
{

// Larger files are not modules worth reading whole.
const size_t MAX_FILE_SIZE = 512u << 20;

bool ReadFile(const std::string& path, std::vector<char>& bytes, std::string& error)
{
    // Opened at its end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
    {
        error = "cannot open the file";
        return false;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || (size_t)size > MAX_FILE_SIZE)
    {
        error = "the file is too large to read";
        return false;
    }
    bytes.resize((size_t)size);
    in.seekg(0);
    in.read(bytes.data(), size);
    if (!in)
    {
        error = "cannot read the file";
        return false;
    }
    return true;
}

// Whether count records of size bytes at offset lie within the file.
bool Within(const std::vector<char>& bytes, uint64_t offset, uint64_t count, uint64_t size)
{
    // The division keeps count * size from overflowing, and testing offset first keeps the
    // subtraction from wrapping. In a file of 1000 bytes, 2 records of 64 at offset 900 need 128
    // bytes where 100 are left: false.
    if (size != 0 && count > (bytes.size() / size))
        return false;
    return offset <= bytes.size() && count * size <= bytes.size() - offset;
}

// Copies the record out, since offset need not be aligned for T. The caller must have checked the
// range.
template <typename T>
T Read(const std::vector<char>& bytes, uint64_t offset)
{
    T value;
    memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

// Names are appended to what the list already holds. A file without a dynamic symbol section gives
// true and adds none.
bool ReadExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error)
{
    std::vector<char> bytes;
    if (!ReadFile(path, bytes, error))
        return false;
    if (!Within(bytes, 0, 1, sizeof(ElfW(Ehdr))) || memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32))
    {
        error = "not an ELF file of this machine's class";
        return false;
    }
    ElfW(Ehdr) header = Read<ElfW(Ehdr)>(bytes, 0);
    if (header.e_shentsize != sizeof(ElfW(Shdr)) ||
        !Within(bytes, header.e_shoff, header.e_shnum, sizeof(ElfW(Shdr))))
    {
        error = "its section headers lie outside the file";
        return false;
    }
    for (unsigned i = 0; i < header.e_shnum; i++)
    {
        ElfW(Shdr) section = Read<ElfW(Shdr)>(bytes, header.e_shoff + i * sizeof(ElfW(Shdr)));
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // sh_link is an index into the section headers, so this bound keeps the next read inside
        // the table checked above.
        if (section.sh_link >= header.e_shnum)
        {
            error = "its dynamic symbols have no string table";
            return false;
        }
        ElfW(Shdr) strings = Read<ElfW(Shdr)>(bytes, header.e_shoff + section.sh_link * sizeof(ElfW(Shdr)));
        uint64_t count = section.sh_size / sizeof(ElfW(Sym));
        if (!Within(bytes, section.sh_offset, count, sizeof(ElfW(Sym))) ||
            !Within(bytes, strings.sh_offset, strings.sh_size, 1))
        {
            error = "its dynamic symbols lie outside the file";
            return false;
        }
        // Entry 0 of an ELF symbol table is reserved and names nothing.
        for (uint64_t s = 1; s < count; s++)
        {
            ElfW(Sym) symbol = Read<ElfW(Sym)>(bytes, section.sh_offset + s * sizeof(ElfW(Sym)));
            int binding = ELF64_ST_BIND(symbol.st_info);
            // Keeps what other modules can link to: symbols defined here, with default visibility
            // and a binding that is not local.
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT ||
                (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
                continue;
            if (symbol.st_name >= strings.sh_size)
                continue;
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            // A name without a terminator ends with the string table: at offset 90 of 100 bytes,
            // it is at most 10 long.
            size_t length = strnlen(name, strings.sh_size - symbol.st_name);
            names.emplace_back(name, length);
        }
    }
    return true;
}

bool IsModuleSystemName(const std::string& name)
{
    static const char* const NAMES[] = {"Vonex_EnumerateInterfaces", "Vnx_Printf", "Set_Vnx_Printf", "fini_stub"};
    for (const char* known : NAMES)
        if (name == known)
            return true;
    // The prefix has 8 characters, so "VEKPlug_Init" matches and "VEKPlug" does not.
    return name.compare(0, 8, "VEKPlug_") == 0;
}
