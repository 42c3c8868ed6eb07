#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "module_file_elf.h"
#include "module_load.h"
#include "module_trust.h"
#include "regular_file.h"

namespace
{

const char* const NOT_REGULAR = "not a regular file";

} // namespace

bool Vnx_MappedFileRefusal(const char* path, bool listedRegular, CVnxTrust* trust, CVnxMappedFile& file)
{
    file.id = CVnxFileId{0, 0};
    file.found = false;
    struct stat opened;
    bool notRegular;
    int fd = Vnx_OpenRegularFile(path, listedRegular, opened, notRegular);
    if (fd < 0 && notRegular)
    {
        file.why = VNX_REFUSED_NOT_REGULAR;
        file.reason = NOT_REGULAR;
    }
    if (fd < 0)
        return notRegular;
    file.found = true;
    file.id = CVnxFileId{opened.st_dev, opened.st_ino};
    bool refused = trust && Vnx_UntrustedModule(path, opened, *trust, file.reason);
    file.why = VNX_REFUSED_UNTRUSTED;
    if (!refused)
    {
        Vnx_ReadElf(fd, (uint64_t)opened.st_size, file.elf);
        refused = file.elf.outside != nullptr;
        file.why = VNX_REFUSED_TRUNCATED;
        file.reason = file.elf.outside;
    }
    close(fd);
    return refused;
}

bool Vnx_ModuleFileRefusal(const char* soname, bool listedRegular, CVnxTrust* trust, EVonexRefusal& why, Str& reason,
                           CVnxFileId& id)
{
    CVnxMappedFile module;
    bool refused = Vnx_MappedFileRefusal(soname, listedRegular, trust, module);
    id = module.id;
    if (refused)
    {
        why = module.why;
        reason = module.reason;
        return true;
    }
    // The loader would take the file for one missing; say what it is.
    if (Vnx_ForeignMachine(module.elf, reason))
    {
        why = VNX_REFUSED_DLOPEN;
        return true;
    }
    return module.found && Vnx_LibraryRefusal(soname, module, trust, why, reason);
}

void Vnx_AlreadyLoaded(const CVonexClientSlot& loaded, Str& reason)
{
    reason.Format("already loaded as '%s'", loaded.mFileName.GetBuffer());
}
