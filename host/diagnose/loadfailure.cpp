/*
 * Turns a failed module load into a line that names the cause. When the server's record is at
 * hand, a failed entry function or the loader's own message is explained from it through Declined
 * or OpenFailure, without touching the file. A missing entry function leads to the one-argument
 * ExplainLoadFailure, which opens the file again and looks up both spellings of the name.
 * OpenFailure depends on the wording of the loader's messages and falls back to quoting them
 * whole.
 */
#include "loadfailure.h"

#include <dlfcn.h>

#include "services/demangle.h"
#include "vonex_version.h"

namespace
{

const char ENTRY[] = "Vonex_EnumerateInterfaces";
// The entry function's name when it was declared without extern "C".
const char MANGLED_ENTRY[] = "_Z25Vonex_EnumerateInterfacesPKcP12CVonexServer";

// The word after marker in the loader's message, up to a blank or comma.
bool WordAfter(const std::string& text, const std::string& marker, std::string& word)
{
    size_t start = text.find(marker);
    if (start == std::string::npos)
        return false;
    start += marker.size();
    size_t end = text.find_first_of(" ,\t\n", start);
    // From "undefined symbol: foo, version V1" this takes "foo"; with no blank or comma behind it,
    // the word runs to the end of the text.
    word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !word.empty();
}

std::string OpenFailure(const std::string& label, const std::string& path, const std::string& error)
{
    std::string symbol;
    if (WordAfter(error, "undefined symbol: ", symbol))
    {
        std::string name = Demangle(symbol);
        std::string shown = name == symbol ? "'" + symbol + "'" : "'" + name + "' (" + symbol + ")";
        return label + " uses " + shown +
               ", which neither it nor the host defines: define it or link what defines it (vonex_add_module "
               "links with --no-undefined, so the build reports it)";
    }
    // "libx.so.1: cannot open shared object file: ..." names a library the
    // module needs; the module itself missing names its own path.
    const std::string missing = ": cannot open shared object file";
    size_t at = error.find(missing);
    // With the path "/m/a.so", an error that begins "libx.so.1: cannot open" differs from it and
    // names a library; one that begins "/m/a.so: cannot open" goes to the general line below.
    if (at != std::string::npos && error.compare(0, at, path) != 0)
        return label + " needs the library '" + error.substr(0, at) + "', which the dynamic loader cannot find";
    return label + " cannot be opened by the dynamic loader: " + error;
}

} // namespace

std::string Declined(const std::string& label)
{
    return label + " declined to load: its " + ENTRY +
           " returned no client (it refused the interface version \"" VONEX_INTERFACE_VERSION
           "\", or the module system refused one of its declarations)";
}

std::string Label(const std::string& modulePath)
{
    return "module '" + modulePath + "'";
}

std::vector<std::string> ExplainLoadFailure(const std::string& modulePath)
{
    std::string label = Label(modulePath);
    // Clears an error left by an earlier call, so that the one read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW binds the functions at once, so an undefined one fails here and not at its first
    // call.
    void* handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* error = dlerror();
        return {OpenFailure(label, modulePath, error ? error : "Unknown")};
    }
    std::string line;
    if (dlsym(handle, ENTRY))
        line = Declined(label);
    else if (dlsym(handle, MANGLED_ENTRY))
        line = label + " exports " + ENTRY + " only under its C++ name " + MANGLED_ENTRY +
               ": declare it with VONEX_EXPORT, which makes it extern \"C\"";
    else
        line = label + " does not export " + ENTRY + ": define it as VONEX_EXPORT CVonexClient* " + ENTRY +
               "(const char* version, CVonexServer* pServer) and build the module with vonex_add_module, whose "
               "export list keeps the module system's names";
    dlclose(handle);
    return {line};
}

std::vector<std::string> ExplainLoadFailure(const std::string& modulePath, const CModuleFailure& failure)
{
    // Tested before the reason: the file did open, so there is no loader message to explain.
    if (failure.entryFailed)
        return {Declined(Label(modulePath))};
    switch (failure.reason)
    {
    case VNX_REFUSED_DLOPEN:
        return {OpenFailure(Label(modulePath), modulePath, failure.detail)};
    case VNX_REFUSED_NO_ENTRY:
        return ExplainLoadFailure(modulePath);
    default:
        return {};
    }
}
