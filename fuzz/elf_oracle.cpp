/*
 * Judges an ELF image in memory without trusting its offsets. elf_verdict reads the identification
 * bytes and picks the 32- or 64-bit layout; judge then checks the program headers and returns at
 * the first range that leaves the buffer. Nothing is kept between calls.
 */
#include "elf_oracle.h"

#include <elf.h>
#include <endian.h>
#include <string.h>

namespace
{

// Every sum in 128 bits, so that no offset and length can wrap.
bool within(unsigned __int128 offset, unsigned __int128 length, size_t size)
{
    return offset + length <= size;
}

#if defined(__x86_64__)
const uint16_t this_machine = EM_X86_64;
#elif defined(__aarch64__)
const uint16_t this_machine = EM_AARCH64;
#else
// Another host: no file is judged for its machine.
const uint16_t this_machine = EM_NONE;
#endif

template <typename Ehdr, typename Phdr> EElfVerdict judge(const uint8_t* data, size_t size)
{
    Ehdr header;
    if (size < sizeof header)
        return ELF_NOT_JUDGED;
    memcpy(&header, data, sizeof header);
    // True when the file's class matches this build's pointer width; two falses also match, as for
    // Elf32 in a 32-bit build.
    bool host_class = (sizeof(Ehdr) == sizeof(Elf64_Ehdr)) == (sizeof(void*) == 8);
    bool foreign = this_machine != EM_NONE && host_class && header.e_machine != this_machine;
    EElfVerdict whole = foreign ? ELF_FOREIGN : ELF_INSIDE;
    if (header.e_phentsize != sizeof(Phdr))
        return foreign ? ELF_FOREIGN : ELF_NOT_JUDGED;
    // With e_phoff 64 and two 56-byte entries the table ends at 176: size 176 passes, 175 does
    // not.
    if (!within(header.e_phoff, (unsigned __int128)header.e_phnum * sizeof(Phdr), size))
        return ELF_HEADERS_OUTSIDE;
    for (unsigned i = 0; i < header.e_phnum; i++)
    {
        Phdr segment;
        // Copied, since e_phoff may leave the entry misaligned.
        memcpy(&segment, data + header.e_phoff + (size_t)i * sizeof(Phdr), sizeof segment);
        if (segment.p_type == PT_LOAD && !within(segment.p_offset, segment.p_filesz, size))
            return ELF_SEGMENT_OUTSIDE;
    }
    return whole;
}

} // namespace

EElfVerdict elf_verdict(const uint8_t* data, size_t size)
{
    // EI_NIDENT bytes cover the data and class bytes read below.
    if (size < EI_NIDENT || memcmp(data, ELFMAG, SELFMAG) != 0)
        return ELF_NOT_JUDGED;
    bool little = __BYTE_ORDER == __LITTLE_ENDIAN;
    if (data[EI_DATA] != (little ? ELFDATA2LSB : ELFDATA2MSB))
        return ELF_NOT_JUDGED;
    if (data[EI_CLASS] == ELFCLASS32)
        return judge<Elf32_Ehdr, Elf32_Phdr>(data, size);
    if (data[EI_CLASS] == ELFCLASS64)
        return judge<Elf64_Ehdr, Elf64_Phdr>(data, size);
    return ELF_NOT_JUDGED;
}
