/*
 * Finds which loaded objects besides a module define a given symbol, and whether the module's own
 * references go to another's definition. BindingOf has LookIn visit each loaded object to collect
 * the definers, then asks the global lookup which definition comes first. Objects are told apart
 * by their link_map pointers, not by path. DescribeBinding puts the result into words.
 */
#include "symbolbinding.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include "checkcontext.h"

namespace
{

// Handed to LookIn through the data pointer; it owns nothing, so what it points to must outlive
// the walk.
struct CSearch
{
    const struct link_map* module;
    const char* name;
    std::vector<std::string>* found;
};

const struct link_map* ObjectOf(const void* address)
{
    Dl_info info;
    struct link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP))
        return nullptr;
    return map;
}

std::string BaseName(const char* path)
{
    std::string text = path && *path ? path : "the host program";
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Whether the module binds its own references to its own definitions.
bool Symbolic(const struct link_map* module)
{
    // The linker can mark this in two ways, as an entry of its own or as a bit in DT_FLAGS, so
    // both are checked.
    for (const ElfW(Dyn)* d = module->l_ld; d && d->d_tag != DT_NULL; d++)
        if (d->d_tag == DT_SYMBOLIC || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_SYMBOLIC)))
            return true;
    return false;
}

int LookIn(struct dl_phdr_info* info, size_t, void* data)
{
    CSearch& search = *static_cast<CSearch*>(data);
    // The program itself has no name here.
    bool program = !info->dlpi_name || !*info->dlpi_name;
    // RTLD_NOLOAD gives a handle only to what is already loaded, so the walk brings in nothing
    // new; dlclose below drops the reference taken here.
    void* handle = program ? dlopen(nullptr, RTLD_LAZY) : dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return 0;
    const struct link_map* object = nullptr;
    dlinfo(handle, RTLD_DI_LINKMAP, &object);
    const struct link_map* definer = ObjectOf(dlsym(handle, search.name));
    // dlsym on a handle searches the object's dependencies too, so a hit counts only when the
    // address lies in the object itself; otherwise each library linked against the definer would
    // be listed.
    if (definer && definer == object && object != search.module)
        search.found->push_back(program ? "the host program" : BaseName(info->dlpi_name));
    dlclose(handle);
    return 0;
}

} // namespace

CSymbolBinding BindingOf(void* moduleHandle, const std::string& name)
{
    CSymbolBinding binding;
    const struct link_map* module = nullptr;
    if (dlinfo(moduleHandle, RTLD_DI_LINKMAP, &module) != 0 || !module)
        return binding;
    CSearch search = {module, name.c_str(), &binding.alsoDefinedBy};
    dl_iterate_phdr(LookIn, &search);
    // reached stays empty when the first definition found is the module's own, when there is none,
    // or when the module binds to itself.
    const struct link_map* global = ObjectOf(dlsym(RTLD_DEFAULT, name.c_str()));
    if (global && global != module && !Symbolic(module))
        binding.reached = BaseName(global->l_name);
    return binding;
}

std::string DescribeBinding(const std::string& name, const CSymbolBinding& binding)
{
    if (binding.alsoDefinedBy.empty())
        return "";
    std::string clause = "'" + name + "' is also defined by " + Joined(binding.alsoDefinedBy, ", ");
    if (binding.reached.empty())
        return clause + "; its calls reach its own definition, other modules' may reach either";
    return clause + ", and its calls reach " + binding.reached + "'s definition instead of its own";
}
