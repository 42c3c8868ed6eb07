/*
 * Loads modules into the server, from scanned folders, singly by path, or built in. Initialize
 * reads the configuration, then walks the search paths and hands each .so file to LoadModule,
 * which checks the file, claims it process-wide, opens it and calls its entry point. A slot joins
 * mClients and the indexes only after a client comes back, so a refusal on the way leaves them as
 * they were. The scan lends its trust memo to the checks through mpScanTrust.
 */
#include <dirent.h>
#include <dlfcn.h>
#include <string.h>

#include <optional>

#include <glib.h>
#include <libxml/parser.h>

#include "config_read.h"
#include "internal.h"
#include "module_file_name.h"
#include "module_files.h"
#include "module_load.h"
#include "observer_step.h"
#include "process_modules.h"

namespace
{

// The trust memo of one folder's scan, in the server's hands while the scan
// runs and on every way out of it.
class CScanTrust
{
public:
    explicit CScanTrust(CVnxTrust*& held) : mHeld(held) { mHeld = &mTrust; }
    ~CScanTrust() { mHeld = nullptr; }
    // A copy would null the server's pointer when it died, with the scan still running.
    CScanTrust(const CScanTrust&) = delete;
    CScanTrust& operator=(const CScanTrust&) = delete;

private:
    CVnxTrust*& mHeld;
    CVnxTrust mTrust;
};

} // namespace

CVonexServer::CVonexServer()
    : mpObserver(nullptr), mbAllowUntrusted(false), mpScanTrust(nullptr), mbStackChanged(false), mpDoc(nullptr),
      mpFocusedNode(nullptr), mpCurrentClientConfig(nullptr), m_api_name(nullptr), m_content(nullptr),
      mpProviders(new CProviderIndex(mClients)), mpStackIndex(new CStackIndex(mStack)), mpModuleFiles(new CModuleFiles)
{
}

CVonexServer::~CVonexServer()
{
    if (m_api_name)
        xmlFree(m_api_name);
    if (m_content)
        g_free(m_content);
    Vnx_Printf("TODO: free API managers\n");
    // Modules a server left loaded are no longer its to guard.
    CVnxProcessModules::Instance().ReleaseAll(this);
    for (char* path : mSearchPaths)
        delete[] path;
    if (mpDoc)
        xmlFreeDoc(mpDoc);
}

PFN_VNX_PRINTF_VA CVonexServer::Get_Vnx_Printf()
{
    return Vnx_GetPrintf();
}

void CVonexServer::AddSearchPath(char* path)
{
    // The path added last is scanned first.
    mSearchPaths.push_front(Q_StrDup(path));
}

void CVonexServer::AddSearchPath(const char* path)
{
    size_t length = path ? strlen(path) : 0;
    // The length is tested first, since an empty path has no last character to look at.
    if (length == 0 || path[length - 1] == '/')
    {
        mSearchPaths.push_front(Q_StrDup(path));
        return;
    }
    // Module paths are the folder and the name joined as they are.
    char* joined = new char[length + 2];
    // For "mods" the buffer is 6 bytes: 4 copied, the slash at index 4 and the terminator at 5.
    memcpy(joined, path, length);
    joined[length] = '/';
    joined[length + 1] = '\0';
    mSearchPaths.push_front(joined);
}

// Fails only on an unreadable configuration: a folder that does not open is passed over, and a
// refused module does not change the result.
bool CVonexServer::Initialize(const char* conf_file, PFN_VNX_PRINTF_VA pf)
{
    Set_Vnx_Printf(pf);
    if (conf_file)
    {
        Vnx_Printf("loading vonex XML config file '%s'\n", conf_file);
        if (mpDoc)
        {
            xmlFreeDoc(mpDoc);
            mpCurrentClientConfig = nullptr;
            mpFocusedNode = nullptr;
        }
        mpDoc = Vnx_ReadConfigFile(conf_file);
        if (!mpDoc)
        {
            Vnx_Printf("'%s' invalid/not found\n", conf_file);
            return false;
        }
    }
    for (char* path : mSearchPaths)
    {
        Vnx_Printf("Vonex Scanning modules path: %s\n", Vnx_LoggedName(path).c_str());
        DIR* dir = opendir(path);
        if (!dir)
            continue;
        // Made anew at each turn of the loop, so nothing learnt in one folder is carried to the
        // next.
        CScanTrust scan(mpScanTrust);
        while (const struct dirent* entry = readdir(dir))
        {
            const char* extension = strrchr(entry->d_name, '.');
            // Only the last extension counts, in either case: "a.SO" is taken, "a.so.1" is not.
            if (!extension || g_ascii_strcasecmp(extension, ".so") != 0)
                continue;
            Str soname;
            soname.Format("%s%s", path, entry->d_name);
            Vnx_Printf("Found '%s'\n", Vnx_LoggedName(soname).c_str());
            // Some file systems report DT_UNKNOWN and a link shows as DT_LNK, so false means not
            // known to be regular, not that the file is unfit.
            LoadModule(soname, entry->d_type == DT_REG);
        }
        closedir(dir);
    }
    return true;
}

void CVonexServer::EnumerateInterfaces(Str& soname)
{
    LoadModule(soname, false);
}

void CVonexServer::LoadModule(Str& soname, bool listedRegular)
{
    CVonexClientSlot slot;
    EVonexRefusal why;
    Str refusal;
    CVnxFileId id;
    std::string shown = Vnx_LoggedName(soname);
    if (CheckModuleFile(soname, listedRegular, why, refusal, id))
    {
        Vnx_Printf("dlopen '%s' failed\n  dlerror: '%s'\n", shown.c_str(), Vnx_LoggedName(refusal).c_str());
        Observer().OnModuleRefused(soname, why, refusal);
        return;
    }
    // dlopen runs a module's initializers, so the file is claimed before it, and a module another
    // server holds is turned away unopened.
    CVnxModuleClaim claim(this, id);
    CVnxProcessModules::CHolder holder;
    if (!claim.File(soname, holder))
    {
        Vnx_HeldElsewhere(holder, refusal);
        RefuseHeldElsewhere(soname, refusal, holder.pServer, holder.file.c_str());
        return;
    }
    if (!OpenModule(soname, slot, claim))
        return;
    Vnx_Printf("Enumerate interfaces on '%s'\n", shown.c_str());
    {
        // The scope closes before the result is looked at, so the step spans the entry call alone
        // and CloseModule opens its own.
        CVnxStepScope step(Observer(), VNX_STEP_ENTRY, soname, nullptr, nullptr);
        slot.mpClient = Vnx_CallEntry(slot.mpEnumerate, this, soname, Observer());
    }
    if (!slot.mpClient)
    {
        Vnx_Printf("Enumerate interfaces on '%s' returned NULL, unloading.\n", shown.c_str());
        Observer().OnEntryFailed(soname, false, nullptr);
        CloseModule(soname, slot.mpDLL);
        return;
    }
    slot.mFileName = soname;
    // RemoveClient releases the module in the process-wide register by this device and inode.
    slot.mDevice = id.device;
    slot.mInode = id.inode;
    // SwapModule recognizes a successful load by a new front slot.
    mClients.push_front(slot);
    // The indexes get the slot in the list, whose address stays put, not the local one that ends
    // with this call.
    mpProviders->AddSlot(&mClients.front());
    mpModuleFiles->Add(mClients.front());
    claim.Keep();
    Observer().OnModuleLoaded(soname, slot.mpClient);
}

// Returns true for a refusal, with why and reason telling the cause.
bool CVonexServer::CheckModuleFile(const char* soname, bool listedRegular, EVonexRefusal& why, Str& reason,
                                   CVnxFileId& id) const
{
    // A module loaded alone is judged on its own; one of a scan, on what the
    // scan learnt of its folder and its user.
    std::optional<CVnxTrust> alone;
    CVnxTrust* trust = nullptr;
    if (!mbAllowUntrusted)
        trust = mpScanTrust ? mpScanTrust : &alone.emplace();
    if (Vnx_ModuleFileRefusal(soname, listedRegular, trust, why, reason, id))
        return true;
    // Compared by file identity, so a module already loaded is found under another path or link
    // too.
    const CVonexClientSlot* loaded = mpModuleFiles->OfFile(id, mClients);
    if (!loaded)
        return false;
    why = VNX_REFUSED_ALREADY_LOADED;
    Vnx_AlreadyLoaded(*loaded, reason);
    return true;
}

void CVonexServer::RefuseHeldElsewhere(const char* soname, const char* reason, const CVonexServer* pOther,
                                       const char* otherFile)
{
    Vnx_Printf("ERROR: module '%s' not loaded: %s\n", soname, reason);
    Observer().OnModuleHeldElsewhere(soname, pOther, otherFile);
}

bool CVonexServer::OpenModule(const char* soname, CVonexClientSlot& slot, CVnxModuleClaim& claim)
{
    std::string shown = Vnx_LoggedName(soname);
    {
        CVnxStepScope step(Observer(), VNX_STEP_LOAD, soname, nullptr, nullptr);
        // RTLD_NOW binds the functions here, so a missing one fails the load instead of a later
        // call.
        slot.mpDLL = dlopen(soname, RTLD_NOW);
    }
    if (!slot.mpDLL)
    {
        const char* error = Vnx_DlError();
        Vnx_Printf("dlopen '%s' failed\n  dlerror: '%s'\n", shown.c_str(), Vnx_LoggedName(error).c_str());
        Observer().OnModuleRefused(soname, VNX_REFUSED_DLOPEN, error);
        return false;
    }
    // dlopen gives the same handle for an object already open and counts one more reference, which
    // the close below gives back.
    if (const CVonexClientSlot* loaded = mpModuleFiles->OfHandle(slot.mpDLL, mClients))
    {
        Str refusal;
        Vnx_AlreadyLoaded(*loaded, refusal);
        Vnx_Printf("dlopen '%s' failed\n  dlerror: '%s'\n", shown.c_str(), Vnx_LoggedName(refusal).c_str());
        Observer().OnModuleRefused(soname, VNX_REFUSED_ALREADY_LOADED, refusal);
        Vnx_CloseSO(slot.mpDLL);
        return false;
    }
    CVnxProcessModules::CHolder holder;
    if (!claim.Handle(slot.mpDLL, soname, holder))
    {
        Str refusal;
        Vnx_HeldElsewhere(holder, refusal);
        RefuseHeldElsewhere(soname, refusal, holder.pServer, holder.file.c_str());
        Vnx_CloseSO(slot.mpDLL);
        return false;
    }
    // Clears any earlier error, so that the text read after dlsym is about this lookup.
    dlerror();
    slot.mpEnumerate = reinterpret_cast<PFN_VONEX_ENUMERATEINTERFACES>(dlsym(slot.mpDLL, "Vonex_EnumerateInterfaces"));
    if (slot.mpEnumerate)
        return true;
    const char* error = Vnx_DlError();
    Vnx_Printf("dlsym '%s' failed on shared object '%s'\n  dlerror: '%s'\n", "Vonex_EnumerateInterfaces", shown.c_str(),
               Vnx_LoggedName(error).c_str());
    Observer().OnModuleRefused(soname, VNX_REFUSED_NO_ENTRY, error);
    CloseModule(soname, slot.mpDLL);
    return false;
}

void CVonexServer::CloseModule(const char* soname, void* handle)
{
    CVnxStepScope step(Observer(), VNX_STEP_UNLOAD, soname, nullptr, nullptr);
    Vnx_CloseSO(handle);
}

void CVonexServer::EnumerateBuiltinModule(CVonexBuiltinClient* pClient)
{
    pClient->EnumerateBuiltinInterfaces(this);
    // Made in place: a slot's copy would copy its file name too.
    mClients.emplace_front();
    CVonexClientSlot& slot = mClients.front();
    slot.mpClient = pClient;
    // The type keeps RemoveClient from closing a library and SwapModule from picking this slot.
    slot.mType = VNX_BUILTIN;
    mpProviders->AddSlot(&slot);
}

// Null means an unknown client, an empty string a built-in one. The name belongs to the slot and
// goes with it.
const char* CVonexServer::GetModuleFilename(CVonexClient* pClient)
{
    for (CVonexClientSlot& slot : mClients)
    {
        if (slot.mpClient == pClient)
            return slot.mType == VNX_BUILTIN ? "" : slot.mFileName.GetBuffer();
    }
    return nullptr;
}
