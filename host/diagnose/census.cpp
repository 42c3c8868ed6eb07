/*
 * Copies what the server's clients declare into text and numbers that stay readable once the
 * clients are gone. TakeCensus copies each client slot with Declared, asks IsWanted about its
 * provided APIs while all slots are still there, and last compares the files on the search paths
 * with the files the clients came from. Since it reads the live slots, it has to run before the
 * resolution; ModuleLabel and ApiLabel need just the copied text.
 */
#include "census.h"

#include <strings.h>

#include <glib.h>

namespace
{

bool IsModuleFile(const char* name)
{
    // The server's own rule: the text from the last '.' is ".so", in any case.
    const char* extension = strrchr(name, '.');
    return extension && strcasecmp(extension, ".so") == 0;
}

std::vector<std::string> ModuleFilesOnSearchPaths(CVonexServer& server)
{
    std::vector<std::string> files;
    for (const char* path : server.GetSearchPaths())
    {
        GDir* dir = g_dir_open(path, 0, nullptr);
        // A directory that cannot be opened adds no files; the other search paths are still read.
        if (!dir)
            continue;
        // Path and name are joined without a '/' between them, so a search path has to end in its
        // own: "mods/" and "a.so" give "mods/a.so".
        while (const gchar* name = g_dir_read_name(dir))
            if (IsModuleFile(name))
                files.push_back(std::string(path) + name);
        g_dir_close(dir);
    }
    return files;
}

CDeclaredModule Declared(const CVonexClientSlot& slot)
{
    CVonexClient* c = slot.mpClient;
    bool builtin = slot.mType == VNX_BUILTIN;
    // The file name is taken from a slot with a mpDLL and is empty otherwise. The last field,
    // wanted, starts false because it takes the other clients to decide it.
    CDeclaredModule module = {c, builtin, slot.mpDLL ? slot.mFileName.GetBuffer() : "", c->GetInfo(), {}, false};
    for (int i = 0; i < c->GetAPICount(); i++)
    {
        const APIDescriptor_t* d = c->GetAPIDescriptor(i);
        module.apis.push_back({d->major_name, d->minor_name, d->mType, d->mSize, d->mbTableInitDone});
    }
    return module;
}

// Whether some client other than the provider asks for the API, by one of
// its requirements or one of its match managers.
bool IsWanted(const CDeclaredAPI& api, const CVonexClient* pProvider, const std::vector<const CVonexClientSlot*>& slots)
{
    for (const CVonexClientSlot* slot : slots)
    {
        CVonexClient* c = slot->mpClient;
        // A client that requires what it provides itself does not make its API wanted.
        if (c == pProvider)
            continue;
        for (int i = 0; i < c->GetAPICount(); i++)
        {
            const APIDescriptor_t* d = c->GetAPIDescriptor(i);
            if (d->mType == VNX_REQUIRE &&
                CVonexServer::MatchAPI(d->major_name, d->minor_name, api.major.c_str(), api.minor.c_str()))
                return true;
        }
        for (int i = 0; i < c->GetManagerMatchCount(); i++)
            if (c->GetManagerMatch(i)->MatchAPI(api.major.c_str(), api.minor.c_str()))
                return true;
    }
    return false;
}

} // namespace

CModuleCensus TakeCensus(CVonexServer& server)
{
    CModuleCensus census;
    std::vector<const CVonexClientSlot*> slots = server.GetClientSlots();
    for (const CVonexClientSlot* slot : slots)
    {
        CDeclaredModule module = Declared(*slot);
        for (const CDeclaredAPI& api : module.apis)
            module.wanted = module.wanted || (api.type == VNX_PROVIDE && IsWanted(api, slot->mpClient, slots));
        census.modules.push_back(module);
    }
    for (const std::string& file : ModuleFilesOnSearchPaths(server))
    {
        bool loaded = false;
        // The texts are compared exactly, and a client with an empty file matches none.
        for (const CDeclaredModule& module : census.modules)
            loaded = loaded || module.file == file;
        if (!loaded)
            census.unloadedFiles.push_back(file);
    }
    return census;
}

std::string ModuleLabel(const CDeclaredModule& module)
{
    if (module.builtin)
        return "this host";
    return module.file.empty() ? "client '" + module.info + "'" : "module '" + module.file + "'";
}

std::string ApiLabel(const std::string& major, const std::string& minor)
{
    return "'" + major + "' '" + minor + "'";
}
