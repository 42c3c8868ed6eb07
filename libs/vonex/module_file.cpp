#include <dlfcn.h>
#include <elf.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "module_load.h"
#include "regular_file.h"

namespace
{

const char* const NOT_REGULAR = "not a regular file";

bool ReadAt(int fd, void* buffer, size_t length, off_t offset)
{
    return pread(fd, buffer, length, offset) == (ssize_t)length;
}

// Whether [offset, offset + length) lies inside a file of size bytes,
// without letting the sum overflow.
bool Inside(uint64_t offset, uint64_t length, uint64_t size)
{
    return length <= size && offset <= size - length;
}

// The loader maps every loadable segment from the file and touches it while
// relocating: a segment that the file does not hold ends the process with
// SIGBUS instead of an error. Anything the loader only reads (a file too
// short for its header, a foreign class or byte order) it reports itself.
template <typename Ehdr, typename Phdr>
const char* SegmentsOutside(int fd, uint64_t size)
{
    Ehdr header;
    if (!ReadAt(fd, &header, sizeof header, 0))
        return nullptr;
    if (header.e_phentsize != sizeof(Phdr))
        return nullptr;
    if (!Inside(header.e_phoff, (uint64_t)header.e_phnum * sizeof(Phdr), size))
        return "truncated: program headers past the end of the file";
    for (unsigned i = 0; i < header.e_phnum; i++)
    {
        Phdr segment;
        if (!ReadAt(fd, &segment, sizeof segment, header.e_phoff + (uint64_t)i * sizeof segment))
            return "truncated: program headers past the end of the file";
        if (segment.p_type == PT_LOAD && !Inside(segment.p_offset, segment.p_filesz, size))
            return "truncated: segment past the end of the file";
    }
    return nullptr;
}

const char* ElfOutsideFile(int fd, uint64_t size)
{
    unsigned char ident[EI_NIDENT];
    if (!ReadAt(fd, ident, sizeof ident, 0) || memcmp(ident, ELFMAG, SELFMAG) != 0)
        return nullptr;
    if (ident[EI_DATA] != (__BYTE_ORDER == __LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB))
        return nullptr;
    if (ident[EI_CLASS] == ELFCLASS32)
        return SegmentsOutside<Elf32_Ehdr, Elf32_Phdr>(fd, size);
    if (ident[EI_CLASS] == ELFCLASS64)
        return SegmentsOutside<Elf64_Ehdr, Elf64_Phdr>(fd, size);
    return nullptr;
}

const char* FileRefusal(const char* soname)
{
    struct stat opened;
    bool notRegular;
    int fd = Vnx_OpenRegularFile(soname, opened, notRegular);
    if (fd < 0)
        return notRegular ? NOT_REGULAR : nullptr;
    const char* refusal = ElfOutsideFile(fd, (uint64_t)opened.st_size);
    close(fd);
    return refusal;
}

// Asked not to load, the loader hands back an object it already holds under
// this name or as this file (same device and inode, so links and hard links
// are found too); it is this server's when one of its slots has the handle.
const CVonexClientSlot* LoadedSlotOf(const char* soname, const std::list<CVonexClientSlot>& slots)
{
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
    {
        dlerror();
        return nullptr;
    }
    const CVonexClientSlot* found = nullptr;
    for (const CVonexClientSlot& slot : slots)
        if (slot.mpDLL == handle)
        {
            found = &slot;
            break;
        }
    Vnx_CloseSO(handle);
    return found;
}

} // namespace

bool Vnx_RefuseModuleFile(const char* soname, const std::list<CVonexClientSlot>& slots, EVonexRefusal& why,
                          Str& reason)
{
    if (const char* refusal = FileRefusal(soname))
    {
        why = refusal == NOT_REGULAR ? VNX_REFUSED_NOT_REGULAR : VNX_REFUSED_TRUNCATED;
        reason = refusal;
        return true;
    }
    const CVonexClientSlot* loaded = LoadedSlotOf(soname, slots);
    if (!loaded)
        return false;
    why = VNX_REFUSED_ALREADY_LOADED;
    reason.Format("already loaded as '%s'", loaded->mFileName.GetBuffer());
    return true;
}
