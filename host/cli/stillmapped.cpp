#include "stillmapped.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <string.h>

#include <cstdint>

#include "services/demangle.h"

namespace
{

struct CDynamicInfo
{
    const char* file;
    bool found = false;
    bool nodelete = false;
    std::string uniqueSymbol;
};

// A loaded object's dynamic entries may hold addresses or, where the loader
// leaves them as they are in the file, offsets from its base.
template <typename T>
const T* At(ElfW(Addr) base, ElfW(Addr) value)
{
    return reinterpret_cast<const T*>(value < base ? base + value : value);
}

// The number of dynamic symbols, from the GNU hash table: the highest
// bucket's chain ends at the last symbol.
size_t GnuHashSymbolCount(const uint32_t* table)
{
    uint32_t buckets = table[0], symbolOffset = table[1], bloomWords = table[2];
    const uint32_t* bucket = table + 4 + bloomWords * (sizeof(ElfW(Addr)) / 4);
    const uint32_t* chain = bucket + buckets;
    uint32_t last = 0;
    for (uint32_t i = 0; i < buckets; i++)
        if (bucket[i] > last)
            last = bucket[i];
    if (last < symbolOffset)
        return symbolOffset;
    while (!(chain[last - symbolOffset] & 1))
        last++;
    return last + 1;
}

void ReadDynamic(CDynamicInfo& info, ElfW(Addr) base, const ElfW(Dyn) * dynamic)
{
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    size_t count = 0;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; d++)
    {
        if (d->d_tag == DT_FLAGS_1 && (d->d_un.d_val & DF_1_NODELETE))
            info.nodelete = true;
        else if (d->d_tag == DT_SYMTAB)
            symbols = At<ElfW(Sym)>(base, d->d_un.d_ptr);
        else if (d->d_tag == DT_STRTAB)
            names = At<char>(base, d->d_un.d_ptr);
        else if (d->d_tag == DT_HASH)
            count = At<uint32_t>(base, d->d_un.d_ptr)[1];
        else if (d->d_tag == DT_GNU_HASH && !count)
            count = GnuHashSymbolCount(At<uint32_t>(base, d->d_un.d_ptr));
    }
    // The module's own symbol tells its writer more than one that the
    // standard library's headers put there.
    bool own = false;
    for (size_t i = 0; symbols && names && i < count && !own; i++)
        if (ELF64_ST_BIND(symbols[i].st_info) == STB_GNU_UNIQUE && symbols[i].st_shndx != SHN_UNDEF)
        {
            std::string name = Demangle(names + symbols[i].st_name);
            own = name.compare(0, 5, "std::") != 0 && name.compare(0, 11, "__gnu_cxx::") != 0;
            if (own || info.uniqueSymbol.empty())
                info.uniqueSymbol = name;
        }
}

int InspectObject(struct dl_phdr_info* object, size_t, void* data)
{
    CDynamicInfo& info = *static_cast<CDynamicInfo*>(data);
    if (!object->dlpi_name || strcmp(object->dlpi_name, info.file) != 0)
        return 0;
    info.found = true;
    for (int i = 0; i < object->dlpi_phnum; i++)
        if (object->dlpi_phdr[i].p_type == PT_DYNAMIC)
            ReadDynamic(info, object->dlpi_addr,
                        reinterpret_cast<const ElfW(Dyn)*>(object->dlpi_addr + object->dlpi_phdr[i].p_vaddr));
    return 1;
}

} // namespace

bool IsStillMapped(const std::string& file, bool keptByHost, std::string& why)
{
    // RTLD_NOLOAD finds a mapped object by its name and maps nothing new;
    // the reference it takes is given back at once.
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    CDynamicInfo info;
    info.file = file.c_str();
    dl_iterate_phdr(InspectObject, &info);
    dlclose(handle);
    if (keptByHost)
        why = "--keep-loaded keeps modules mapped";
    else if (info.nodelete)
        why = "it is linked with -z nodelete";
    else if (!info.uniqueSymbol.empty())
        why = "it exports the unique symbol '" + info.uniqueSymbol +
              "', which pins it in memory; build it with -fno-gnu-unique";
    else
        why = "something else still holds it: another library that links it, or a thread of its own";
    return true;
}
