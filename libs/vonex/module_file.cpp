#include <elf.h>
#include <endian.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "internal.h"
#include "module_load.h"
#include "module_trust.h"
#include "regular_file.h"

namespace
{

const char* const NOT_REGULAR = "not a regular file";
const char* const HEADERS_OUTSIDE = "truncated: program headers past the end of the file";
const char* const SEGMENT_OUTSIDE = "truncated: segment past the end of the file";

// The start of a module file, read at once: the ELF header and, in every
// usual layout, the program headers right after it.
struct CFileStart
{
    unsigned char bytes[2048];
    size_t length;
};

// Whether [offset, offset + length) lies inside a file of size bytes,
// without letting the sum overflow.
bool Inside(uint64_t offset, uint64_t length, uint64_t size)
{
    return length <= size && offset <= size - length;
}

// The program header table, from the bytes read already when it lies in
// them, else read on its own; null when the file does not hold it all.
const unsigned char* ProgramHeaders(int fd, const CFileStart& start, uint64_t offset, size_t length,
                                    std::vector<unsigned char>& rest)
{
    if (Inside(offset, length, start.length))
        return start.bytes + offset;
    rest.resize(length);
    if (pread(fd, rest.data(), length, (off_t)offset) != (ssize_t)length)
        return nullptr;
    return rest.data();
}

// The loader maps every loadable segment from the file and touches it while
// relocating: a segment that the file does not hold ends the process with
// SIGBUS instead of an error. Anything the loader only reads (a file too
// short for its header, a foreign class or byte order) it reports itself.
template <typename Ehdr, typename Phdr> const char* SegmentsOutside(int fd, const CFileStart& start, uint64_t size)
{
    Ehdr header;
    if (start.length < sizeof header)
        return nullptr;
    memcpy(&header, start.bytes, sizeof header);
    if (header.e_phentsize != sizeof(Phdr))
        return nullptr;
    uint64_t length = (uint64_t)header.e_phnum * sizeof(Phdr);
    if (!Inside(header.e_phoff, length, size))
        return HEADERS_OUTSIDE;
    // An empty table has nothing to read, wherever it is said to lie.
    if (length == 0)
        return nullptr;
    std::vector<unsigned char> rest;
    const unsigned char* table = ProgramHeaders(fd, start, header.e_phoff, (size_t)length, rest);
    if (!table)
        return HEADERS_OUTSIDE;
    for (unsigned i = 0; i < header.e_phnum; i++)
    {
        Phdr segment;
        memcpy(&segment, table + (size_t)i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && !Inside(segment.p_offset, segment.p_filesz, size))
            return SEGMENT_OUTSIDE;
    }
    return nullptr;
}

const char* ElfOutsideFile(int fd, uint64_t size)
{
    CFileStart start;
    ssize_t got = pread(fd, start.bytes, sizeof start.bytes, 0);
    start.length = got > 0 ? (size_t)got : 0;
    const unsigned char* ident = start.bytes;
    if (start.length < EI_NIDENT || memcmp(ident, ELFMAG, SELFMAG) != 0)
        return nullptr;
    if (ident[EI_DATA] != (__BYTE_ORDER == __LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB))
        return nullptr;
    if (ident[EI_CLASS] == ELFCLASS32)
        return SegmentsOutside<Elf32_Ehdr, Elf32_Phdr>(fd, start, size);
    if (ident[EI_CLASS] == ELFCLASS64)
        return SegmentsOutside<Elf64_Ehdr, Elf64_Phdr>(fd, start, size);
    return nullptr;
}

// The file's refusal and its kind; false when it may be loaded.
bool FileRefusal(const char* soname, bool listedRegular, CVnxTrust* trust, EVonexRefusal& why, Str& reason,
                 CVnxFileId& id)
{
    struct stat opened;
    bool notRegular;
    int fd = Vnx_OpenRegularFile(soname, listedRegular, opened, notRegular);
    if (fd < 0 && notRegular)
    {
        why = VNX_REFUSED_NOT_REGULAR;
        reason = NOT_REGULAR;
    }
    if (fd < 0)
        return notRegular;
    id = CVnxFileId{opened.st_dev, opened.st_ino};
    bool refused = trust && Vnx_UntrustedModule(soname, opened, *trust, reason);
    why = VNX_REFUSED_UNTRUSTED;
    if (!refused)
    {
        const char* outside = ElfOutsideFile(fd, (uint64_t)opened.st_size);
        refused = outside != nullptr;
        why = VNX_REFUSED_TRUNCATED;
        reason = outside;
    }
    close(fd);
    return refused;
}

} // namespace

bool Vnx_ModuleFileRefusal(const char* soname, bool listedRegular, CVnxTrust* trust, EVonexRefusal& why, Str& reason,
                           CVnxFileId& id)
{
    id = CVnxFileId{0, 0};
    return FileRefusal(soname, listedRegular, trust, why, reason, id);
}

void Vnx_AlreadyLoaded(const CVonexClientSlot& loaded, Str& reason)
{
    reason.Format("already loaded as '%s'", loaded.mFileName.GetBuffer());
}
