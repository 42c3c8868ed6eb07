/*
 * Builds small ELF images in memory and writes them as seeds. One template fills the header and
 * program header table for both classes, and the callers vary the table's offset, the segments and
 * the file size independently, so headers can promise more than the file holds.
 */
#include <elf.h>
#include <string.h>

#include "seeds.h"

namespace
{

typedef std::vector<unsigned char> bytes_t;

struct segment_t
{
    uint32_t type;
    uint64_t offset;
    uint64_t filesz;
};

// A file of the class's layout: the ELF header, the program header table at
// phoff, the whole padded to size bytes.
template <typename Ehdr, typename Phdr>
bytes_t elf_file(unsigned char elf_class, uint64_t phoff, const std::vector<segment_t>& segments, size_t size)
{
    Ehdr header = {};
    // Fields are copied in the host's byte order, so the little-endian mark below fits a
    // little-endian build machine.
    memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elf_class;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_version = EV_CURRENT;
    header.e_phoff = phoff;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Phdr);
    header.e_phnum = segments.size();
    bytes_t file(size, 0);
    // Copies no more than the file's size, so a size below the header's cuts the header short.
    memcpy(file.data(), &header, sizeof header < size ? sizeof header : size);
    for (size_t i = 0; i < segments.size(); i++)
    {
        Phdr entry = {};
        entry.p_type = segments[i].type;
        entry.p_offset = segments[i].offset;
        entry.p_filesz = segments[i].filesz;
        entry.p_memsz = segments[i].filesz;
        size_t at = phoff + i * sizeof entry;
        // An entry that does not fit is left out whole while e_phnum still counts it. In
        // headers-cut.so the first would end at 64 + 56 = 120, past the 100 bytes.
        if (at + sizeof entry <= size)
            memcpy(file.data() + at, &entry, sizeof entry);
    }
    return file;
}

bytes_t elf64(uint64_t phoff, const std::vector<segment_t>& segments, size_t size)
{
    return elf_file<Elf64_Ehdr, Elf64_Phdr>(ELFCLASS64, phoff, segments, size);
}

bytes_t elf32(uint64_t phoff, const std::vector<segment_t>& segments, size_t size)
{
    return elf_file<Elf32_Ehdr, Elf32_Phdr>(ELFCLASS32, phoff, segments, size);
}

// The last segment ends at 1024 + 2048 = 3072, so a file of 4096 bytes holds both loads and one of
// 2560 cuts the second.
const std::vector<segment_t> TWO_LOADS = {{PT_LOAD, 0, 1024}, {PT_DYNAMIC, 1024, 64}, {PT_LOAD, 1024, 2048}};

} // namespace

void seed_module_file(const std::string& dir)
{
    seed_write(dir, "inside-64.so", elf64(64, TWO_LOADS, 4096));
    seed_write(dir, "inside-32.so", elf32(52, TWO_LOADS, 4096));
    seed_write(dir, "segment-cut-64.so", elf64(64, TWO_LOADS, 2560));
    seed_write(dir, "segment-cut-32.so", elf32(52, TWO_LOADS, 2560));
    seed_write(dir, "headers-cut.so", elf64(64, TWO_LOADS, 100));
    seed_write(dir, "headers-after-2048.so", elf64(3072, TWO_LOADS, 4096));
    // The first entry covers bytes 2000 to 2055 and so straddles offset 2048.
    seed_write(dir, "headers-across-2048.so", elf64(2000, TWO_LOADS, 4096));
    seed_write(dir, "headers-after-2048-cut.so", elf64(3072, {{PT_LOAD, 0, 8192}}, 4096));
    // Offset plus size passes 2^64 and wraps to 89, which looks like an end inside the file.
    seed_write(dir, "offset-wraps.so", elf64(64, {{PT_LOAD, ~0ull - 10, 100}}, 4096));
    seed_write(dir, "no-segments.so", elf64(64, {}, 64));
    bytes_t foreign = elf64(64, TWO_LOADS, 2560);
    // Only the mark changes; the other fields keep their byte order.
    foreign[EI_DATA] = ELFDATA2MSB;
    seed_write(dir, "foreign-byte-order.so", foreign);
    seed_write(dir, "ident-only.so", bytes_t(elf64(64, {}, 64).begin(), elf64(64, {}, 64).begin() + EI_NIDENT));
    seed_write_text(dir, "not-elf.so", "#!/bin/sh\n");
    seed_write(dir, "empty.so", {});
}
