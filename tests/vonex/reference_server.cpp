/*
 * Keeps a list of client slots and a stack of descriptors still waiting for a function table, and
 * works the stack down until it is empty or a whole walk over it changes nothing. Resolving a
 * client activates it, pushes its requirements and looks for a provider for each entry; a provider
 * that is still inactive gets its own requirements pushed on top first. Slots and entries go in at
 * the front, so the newest is tried first. mStackOwners holds one owner per stack entry, so the
 * two are changed together. Clients still inactive after a resolution are shut down.
 */
#include "reference_server.h"

#include <assert.h>
#include <dlfcn.h>

#include <algorithm>

namespace
{

// ForceSetActive is open to the server and to subclasses of CVonexClient; the
// reference reaches it the way a subclass may.
struct CActivator : CVonexClient
{
    // Naming the member through CActivator grants the access, while the resulting pointer still
    // has the base class type and so applies to a plain CVonexClient.
    static void Force(CVonexClient* pClient) { (pClient->*&CActivator::ForceSetActive)(); }
};

const char* LoaderError()
{
    // dlerror clears the error as it returns it and gives null when there is none, so it is called
    // once and the result kept.
    const char* error = dlerror();
    return error ? error : "Unknown";
}

bool IsOwnDescriptor(CVonexClient* pClient, APIDescriptor_t* pAPI)
{
    // Compares addresses, not names, because several clients may hold descriptors with the same
    // names.
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        if (pClient->GetAPIDescriptor(i) == pAPI)
            return true;
    }
    return false;
}

} // namespace

CReferenceServer::CReferenceServer() : mpHandedOut(new CVonexServer), mbStackChanged(false)
{
}

CReferenceServer::~CReferenceServer()
{
    // The reference that came with new is given up here; modules may hold others, so the server is
    // not deleted directly.
    mpHandedOut->DecRef();
}

void CReferenceServer::EnumerateBuiltinModule(CVonexBuiltinClient* pClient)
{
    CVonexClientSlot slot;
    pClient->EnumerateBuiltinInterfaces(mpHandedOut);
    slot.mpClient = pClient;
    slot.mType = VNX_BUILTIN;
    // Going in at the front makes the client registered last the first one searched for a
    // provider.
    mClients.push_front(slot);
}

void CReferenceServer::EnumerateInterfaces(Str& soname)
{
    CVonexClientSlot slot;
    // RTLD_NOW binds all symbols at once, so a module with an unresolved function fails here and
    // not at its first call.
    slot.mpDLL = dlopen(soname, RTLD_NOW);
    if (!slot.mpDLL)
    {
        Vnx_Printf("dlopen '%s' failed\n  dlerror: '%s'\n", soname.GetBuffer(), LoaderError());
        return;
    }
    slot.mpEnumerate = reinterpret_cast<PFN_VONEX_ENUMERATEINTERFACES>(dlsym(slot.mpDLL, "Vonex_EnumerateInterfaces"));
    // The module compares "3" with the interface version it was built for and may answer null.
    // That ends the same way as a missing entry point.
    slot.mpClient = slot.mpEnumerate ? slot.mpEnumerate("3", mpHandedOut) : nullptr;
    if (!slot.mpClient)
    {
        Vnx_Printf("Enumerate interfaces on '%s' gave no client\n", soname.GetBuffer());
        // No slot has taken over the handle yet, so it is closed here.
        dlclose(slot.mpDLL);
        return;
    }
    slot.mFileName = soname;
    mClients.push_front(slot);
}

const char* CReferenceServer::GetModuleFilename(CVonexClient* pClient)
{
    // By reference, since the returned buffer belongs to the string in the slot. An empty name
    // means a builtin client, null a client without a slot.
    for (CVonexClientSlot& slot : mClients)
    {
        if (slot.mpClient == pClient)
            return slot.mType == VNX_BUILTIN ? "" : slot.mFileName.GetBuffer();
    }
    return nullptr;
}

void CReferenceServer::TryPushStack(APIDescriptor_t* pAPI, CVonexClient* pOwner)
{
    // emplace refuses a key that is already there, so a descriptor is on the stack at most once
    // and keeps its first owner.
    if (!mStackOwners.emplace(pAPI, pOwner).second)
        return;
    mStack.push_front(pAPI);
    mbStackChanged = true;
}

CReferenceServer::StackIterator CReferenceServer::EraseStackEntry(StackIterator iEntry)
{
    // The key is read through iEntry, so this comes before the list erase that invalidates it.
    mStackOwners.erase(*iEntry);
    return mStack.erase(iEntry);
}

// Gathers what the client still lacks from three sources: its own VNX_REQUIRE descriptors, the
// entries of its list managers, and requirements its match managers build for provided APIs they
// accept. Descriptors whose table is already filled are left out in the first two.
void CReferenceServer::PushRequired(CVonexClient* pClient)
{
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        if (pAPI->mType == VNX_REQUIRE && !pAPI->mbTableInitDone)
            TryPushStack(pAPI, pClient);
    }
    int listCount = pClient->GetManagerListCount();
    for (int i = 0; i < listCount; i++)
    {
        CVonexAPIManager* pManager = pClient->GetManagerList(i);
        assert(pManager->GetType() == API_LIST);
        // Expands the list into descriptors, so it has to run before they are counted below.
        pManager->InitializeAPIList();
        for (int j = 0; j < pManager->GetAPICount(); j++)
        {
            if (!pManager->GetAPI(j)->mbTableInitDone)
                TryPushStack(pManager->GetAPI(j), pClient);
        }
    }
    int matchCount = pClient->GetManagerMatchCount();
    for (int i = 0; i < matchCount; i++)
    {
        CVonexAPIManager* pManager = pClient->GetManagerMatch(i);
        for (CVonexClientSlot& slot : mClients)
        {
            int apiCount = slot.mpClient->GetAPICount();
            for (int j = 0; j < apiCount; j++)
            {
                APIDescriptor_t* pProvided = slot.mpClient->GetAPIDescriptor(j);
                if (pProvided->mType != VNX_PROVIDE || !pManager->MatchAPI(pProvided->major_name, pProvided->minor_name))
                    continue;
                // A manager may answer null for an API it matches, and then nothing is pushed.
                if (APIDescriptor_t* pRequire = pManager->BuildRequireAPI(pProvided))
                    TryPushStack(pRequire, pClient);
            }
        }
    }
}

// Returns true once a provider has filled the table. On false the entry stays on the stack,
// perhaps below new ones pushed for an inactive provider.
bool CReferenceServer::ResolveAPI(APIDescriptor_t* pAPI)
{
    for (CVonexClientSlot& slot : mClients)
    {
        CVonexClient* pClient = slot.mpClient;
        int count = pClient->GetAPICount();
        for (int i = 0; i < count; i++)
        {
            APIDescriptor_t* pProvided = pClient->GetAPIDescriptor(i);
            if (pProvided->mType != VNX_PROVIDE || !CVonexServer::MatchAPI(pAPI, pProvided))
                continue;
            // Gives the provider a chance to turn active now; its requirements may have been met
            // since the last try.
            pClient->CheckSetActive();
            if (!pClient->IsActive())
            {
                PushRequired(pClient);
                // Leaves this client's descriptors only. The search goes on with the next slot, so
                // an active provider further back can still serve the entry.
                break;
            }
            if (pAPI->mSize != pProvided->mSize)
            {
                Vnx_Printf("ERROR: version mismatch for API '%s' '%s' found in '%s' (size %d != %d)\n",
                           pAPI->major_name, pAPI->minor_name, pClient->GetInfo(), pAPI->mSize, pProvided->mSize);
                Vnx_Printf("  the module and the server are incompatible\n");
                continue;
            }
            if (!pAPI->mpTable)
            {
                Vnx_Printf("ERROR: no function table for API '%s' '%s' to be filled by '%s'\n", pAPI->major_name,
                           pAPI->minor_name, pClient->GetInfo());
                continue;
            }
            Vnx_Printf("RequestAPI '%s' '%s' from '%s' for API %p\n", pAPI->major_name, pAPI->minor_name,
                       pClient->GetInfo(), static_cast<void*>(pAPI));
            if (!pClient->RequestAPI(pAPI))
            {
                Vnx_Printf("ERROR: RequestAPI failed\n");
                // A refusal ends the search, unlike a wrong size or a missing table, after which
                // the next provider is tried.
                return false;
            }
            pProvided->mRefCount++;
            pAPI->mbTableInitDone = true;
            return true;
        }
    }
    return false;
}

bool CReferenceServer::DoResolve(CVonexClient* pClient)
{
    bool found = false;
    for (CVonexClientSlot& slot : mClients)
    {
        if (slot.mpClient == pClient)
        {
            found = true;
            break;
        }
    }
    if (!found)
    {
        Vnx_Printf("CVonexrServer::Resolve adding new client slot '%s'\n", pClient->GetInfo());
        CVonexClientSlot slot;
        slot.mpClient = pClient;
        slot.mFileName = "local client";
        mClients.push_front(slot);
    }
    // The requesting client need not be asked for anything to count as in use; left inactive, it
    // would be unloaded by Resolve.
    CActivator::Force(pClient);
    PushRequired(pClient);
    // Set even if nothing was pushed: entries left by an earlier failure are tried again, and the
    // first round must start at begin() instead of advancing.
    mbStackChanged = true;
    StackIterator iCurrent = mStack.begin();
    while (!mStack.empty())
    {
        // After a change the walk restarts at the top, otherwise it moves on. With A above B, if A
        // fails and B is served, A is tried again, as B may have been what it lacked. Reaching the
        // end means that no entry could make progress.
        if (mbStackChanged)
        {
            mbStackChanged = false;
            iCurrent = mStack.begin();
        }
        else if (++iCurrent == mStack.end())
        {
            Vnx_Printf("ERROR: CVonexServer::Resolve, failed to resolve\n");
            DumpStack();
            return false;
        }
        if (ResolveAPI(*iCurrent))
        {
            // This invalidates iCurrent, and the flag makes the next round fetch a new one.
            // Pushing inside ResolveAPI is harmless to it, as list iterators survive insertion.
            EraseStackEntry(iCurrent);
            mbStackChanged = true;
        }
    }
    return true;
}

bool CReferenceServer::Resolve(CVonexClient* pClient)
{
    bool ret = DoResolve(pClient);
    // Runs after a failed resolution too, so modules that could not be activated do not stay
    // loaded.
    for (SlotIterator iSlot = mClients.begin(); iSlot != mClients.end();)
    {
        if (iSlot->mpClient->IsActive())
        {
            ++iSlot;
            continue;
        }
        Vnx_Printf("Unloading an unused module: '%s'\n", iSlot->mpClient->GetInfo());
        iSlot = ShutdownClient(iSlot);
    }
    return ret;
}

void CReferenceServer::DropStackEntriesOf(CVonexClient* pOwner)
{
    for (StackIterator iEntry = mStack.begin(); iEntry != mStack.end();)
    {
        // The lookup finds an owner because the map mirrors the stack. Both tests are needed: one
        // catches what the client pushed, the other its own descriptors, whoever pushed them.
        if (mStackOwners.find(*iEntry)->second == pOwner || IsOwnDescriptor(pOwner, *iEntry))
            iEntry = EraseStackEntry(iEntry);
        else
            ++iEntry;
    }
}

CReferenceServer::SlotIterator CReferenceServer::ShutdownClient(SlotIterator iSlot)
{
    CVonexClient* pClient = iSlot->mpClient;
    if (pClient->IsActive())
        Vnx_Printf("WARNING: ShutdownClient attempted on an active module '%s'\n", pClient->GetInfo());
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        StackIterator iEntry = std::find(mStack.begin(), mStack.end(), pAPI);
        if (iEntry == mStack.end())
            continue;
        if (pAPI->mType == VNX_REQUIRE && pAPI->mbTableInitDone)
        {
            auto iProvided = std::find_if(mStack.begin(), mStack.end(), [pAPI](APIDescriptor_t* pEntry) {
                return pEntry->mType == VNX_PROVIDE && CVonexServer::MatchAPI(pEntry, pAPI);
            });
            if (iProvided != mStack.end())
                (*iProvided)->mRefCount--;
            else
                Vnx_Printf("ERROR: couldn't find the VNX_PROVIDE for an initialized VNX_REQUIRE API '%s' '%s' '%s'\n",
                           pAPI->major_name, pAPI->minor_name, pClient->GetInfo());
        }
        else if (pAPI->mType == VNX_PROVIDE)
        {
            Vnx_Printf("WARNING: found a VNX_PROVIDE API '%s' '%s' with refcount %d in CVonexServer::ShutdownClient for "
                       "'%s'\n",
                       pAPI->major_name, pAPI->minor_name, pAPI->mRefCount, pClient->GetInfo());
        }
        EraseStackEntry(iEntry);
    }
    // Has to precede ReleaseSO, after which descriptors living in the module are gone.
    DropStackEntriesOf(pClient);
    if (iSlot->mType == VNX_SO)
        iSlot->ReleaseSO();
    // Hands back the following slot, so callers can erase while they iterate.
    return mClients.erase(iSlot);
}

void CReferenceServer::Shutdown()
{
    Vnx_Printf("Vonex server core is shutting down\n");
    // Two passes: all clients are shut down before the first module is unloaded, so no client's
    // Shutdown runs after another module's code has gone.
    for (CVonexClientSlot& slot : mClients)
    {
        // Done first because Shutdown may free the descriptors the stack points to.
        DropStackEntriesOf(slot.mpClient);
        slot.mpClient->Shutdown();
    }
    for (SlotIterator iSlot = mClients.begin(); iSlot != mClients.end();)
        iSlot = ShutdownClient(iSlot);
}

void CReferenceServer::DumpStack()
{
    for (APIDescriptor_t* pAPI : mStack)
        Vnx_Printf("interface %s %p '%s' '%s'\n", APITypeName[pAPI->mType], static_cast<void*>(pAPI), pAPI->major_name,
                   pAPI->minor_name);
}

void CReferenceServer::DumpActiveClients()
{
    for (CVonexClientSlot& slot : mClients)
    {
        Vnx_Printf("%s", slot.mpClient->GetInfo());
        Vnx_Printf(slot.mpClient->IsActive() ? "\n" : " (not active)\n");
    }
}
