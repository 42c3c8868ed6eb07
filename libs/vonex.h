// SPDX-License-Identifier: MIT
#ifndef VONEX_H
#define VONEX_H

// The Vonex module system: the one header a host or a module includes. Every
// host and every module links its own copy of the library, with its own log
// sink; a module adopts the host's sink from the server that loads it.
// Nothing here is thread-safe or re-entrant: everything runs on the host's
// thread, and nothing called from inside a resolution may start another
// resolution or a shutdown of the same server. The plugin writer's guide
// (share/doc/vonex/plugin-guide.md) and the design page (module-system.md)
// say more.

#include <stdarg.h>
#include <sys/types.h>

#include <list>
#include <memory>
#include <vector>

#include "irefcount.h"
#include "str.h"
#include "vonex_version.h"

// libxml2's tree types, named here so that users of this header need not see
// libxml2's headers.
struct _xmlDoc;
struct _xmlNode;
typedef unsigned char xmlChar;

#define VONEX_EXPORT extern "C" __attribute__((visibility("default")))

// Log routing. A sink formats and shows a message itself; each message
// carries its own "\n".
typedef void (*PFN_VNX_PRINTF_VA)(const char* format, va_list args);
// To this copy's sink, or without one to standard output, cut to 4095
// characters; a null text does nothing.
VONEX_EXPORT void Vnx_Printf(const char* text, ...) __attribute__((format(printf, 1, 2)));
// Sets this copy's sink (null: standard output again). A module passes its
// server's Get_Vnx_Printf() once its version check has passed.
VONEX_EXPORT void Set_Vnx_Printf(PFN_VNX_PRINTF_VA pf);
// What a log message is, for a sink that shows only the failures. A sink
// learns it from the message's format, whichever copy of the library (or
// whichever module) wrote it: every copy hands its sink the format as written.
enum EVnxLogKind
{
    // Progress, listings and warnings.
    VNX_LOG_NOTE = 0,
    // A refusal or a failure: every "ERROR: " message, and the loader's reports.
    VNX_LOG_FAILURE = 1,
    // Part of the message before it: an indented line, a requirement that a
    // failed resolution left.
    VNX_LOG_DETAIL = 2
};
// The kind of a message written with format (null: a note).
EVnxLogKind Vnx_LogKindOf(const char* format);
// Prints "fini_stub"; nothing calls it.
VONEX_EXPORT void fini_stub();

// API descriptors.
enum EAPIType
{
    VNX_UNKNOWN = 0,
    VNX_PROVIDE = 1,
    VNX_REQUIRE = 2,
    VNX_REQUIRE_ANY = 3
};

extern const char* APITypeName[4];

#define VNX_NAME_SIZE 128
#define VNX_PATTERN_SIZE 512

typedef struct APIDescriptor_s
{
    char major_name[VNX_NAME_SIZE];
    char minor_name[VNX_NAME_SIZE];
    EAPIType mType;
    void* mpTable;
    bool mbTableInitDone;
    int mSize;
    int mRefCount;
} APIDescriptor_t;

// A family of required APIs: a list of minor names, or every provided API of
// one major name.
enum EAPIManagerType
{
    API_MATCH = 0,
    API_LIST = 1
};

class CVonexAPIManager : public IRefCounted
{
public:
    CVonexAPIManager();
    virtual ~CVonexAPIManager();

    // API_MATCH only: whether to build a requirement for this provided API
    // (its major name is the pattern's, and none of the manager's own
    // descriptors matches it).
    virtual bool MatchAPI(const char* major, const char* minor);
    // API_MATCH only: the requirement to resolve against a provided API that
    // MatchAPI accepted, or null; the base builds none and owns nothing.
    virtual APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI);
    // API_LIST only: gives each new descriptor its table and size, which the
    // base leaves null and 0 (then no provider can fill it).
    virtual void FillAPITable(APIDescriptor_t* pAPI);

    // Both texts required, each under 512 characters; call it before
    // CVonexClient::AddManager, which files the manager by its type then:
    // minor "*" keeps API_MATCH, anything else (a blank-separated list of
    // minor names) makes it API_LIST.
    void SetMatchAPI(const char* major, const char* minor);
    EAPIManagerType GetType() { return mType; }
    void SetType(EAPIManagerType type) { mType = type; }
    // A new VNX_REQUIRE_ANY copy of a VNX_PROVIDE descriptor, without table
    // and size, that the caller owns; null for any other type.
    static APIDescriptor_t* PrepareRequireAPI(APIDescriptor_t* pAPI);
    void InitializeAPIList();
    bool CheckSetActive();
    int GetAPICount() { return (int)mAPIs.size(); }
    APIDescriptor_t* GetAPI(int i) { return mAPIs[i]; }

private:
    EAPIManagerType mType;
    std::vector<APIDescriptor_t*> mAPIs;
    char major_pattern[VNX_PATTERN_SIZE];
    char minor_pattern[VNX_PATTERN_SIZE];
};

class CVonexServer;
struct CVnxFileId;
struct CVnxTrust;
class CVnxModuleClaim;

// An API_MATCH manager that requires every provided API of one major name,
// the usual way for a host to take in all plugins of a kind: for each
// provider the server offers it, it builds one requirement with a zeroed
// table of its own (tableSize bytes, the size in its first int) and owns
// both until it is destroyed. Asked again about the same provider it hands
// back the same requirement while that is open and none once it is met, so
// repeated or failing resolutions never push fresh copies. Add it to the
// host's client with AddManager before the client is resolved.
class CVonexMatchManager : public CVonexAPIManager
{
public:
    CVonexMatchManager(const char* major, int tableSize);
    ~CVonexMatchManager() override;

    APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI) override;

    // The requirements built so far, in the order their providers were
    // offered; a met one has mbTableInitDone set and its table (mpTable)
    // filled by the provider. They live as long as the manager.
    int GetRequirementCount() const { return (int)mRequirements.size(); }
    APIDescriptor_t* GetRequirement(int i) const { return mRequirements[i].pRequire; }
    // The provider descriptor the i-th requirement was built for; null once
    // that provider has gone.
    const APIDescriptor_t* GetProvider(int i) const { return mRequirements[i].pProvider; }
    // The provider goes (a swap unloads its module): its requirement stays,
    // but is no longer taken for a provider that comes later, even one whose
    // descriptor has the same address.
    void ForgetProvider(const APIDescriptor_t* pProvider);

private:
    struct CRequirement
    {
        APIDescriptor_t* pProvider;
        APIDescriptor_t* pRequire;
    };
    int mTableSize;
    std::vector<CRequirement> mRequirements;
};

// One configurable API of a client, chosen in the module configuration file.
typedef struct XMLConfigEntry_s
{
    const char* api;
    EAPIType type;
    int size;
    void* pTable;
} XMLConfigEntry_t;

// A module's (or the host's) side of the module system.
class CVonexClient : public IRefCounted
{
public:
    CVonexClient();
    virtual ~CVonexClient();

    // On a provider: fill pAPI->mpTable, the requirer's table of pAPI->mSize
    // bytes (equal to the size this client declared), leaving its first int
    // (the size) as it is; false leaves the requirement open.
    virtual bool RequestAPI(APIDescriptor_t* pAPI) = 0;
    // The one line naming the client in every module-system message; the
    // text must live as long as the client.
    virtual const char* GetInfo();
    // The client's section name in the module configuration file.
    virtual const char* GetName();
    // Last word on activation once every requirement is met.
    virtual bool OnActivate();

    int GetAPICount() { return (int)mAPIDescriptors.size(); }
    APIDescriptor_t* GetAPIDescriptor(int i) { return mAPIDescriptors[i]; }
    int GetManagerMatchCount() { return (int)mManagersMatch.size(); }
    CVonexAPIManager* GetManagerMatch(int i) { return mManagersMatch[i]; }
    int GetManagerListCount() { return (int)mManagersList.size(); }
    CVonexAPIManager* GetManagerList(int i) { return mManagersList[i]; }

    // Declares one API; the names are copied, cut to 127 characters, and a
    // null minor becomes the empty name. VNX_PROVIDE needs a size (the table,
    // optional, is never read). VNX_REQUIRE needs the requirer's own table,
    // which must outlive the client: a size given is written into its first
    // int, size 0 takes the size from there. False, with one ERROR line,
    // when refused.
    bool AddAPI(const char* major, const char* minor, int size, EAPIType type, void* pTable);
    // Takes a reference on the manager, whose pattern must be set already.
    void AddManager(CVonexAPIManager* pManager);
    bool IsActive() { return mbActive; }
    bool CheckSetActive();
    void Shutdown();
    // Declares the APIs of entries (ended by an entry of type VNX_UNKNOWN)
    // with the minor names that the configuration file's section client_name
    // (null: GetName()) gives them; false when the section or an entry is
    // missing, the entries before it declared already.
    bool ConfigXML(CVonexServer* pServer, const char* client_name, const XMLConfigEntry_t* entries);

protected:
    friend class CVonexServer;
    void ForceSetActive() { mbActive = true; }

private:
    bool mbActive;
    std::vector<APIDescriptor_t*> mAPIDescriptors;
    std::vector<CVonexAPIManager*> mManagersMatch;
    std::vector<CVonexAPIManager*> mManagersList;
};

// A client compiled into the host rather than loaded from a shared object.
class CVonexBuiltinClient : public CVonexClient
{
public:
    virtual void EnumerateBuiltinInterfaces(CVonexServer* pServer) = 0;
};

// A module's entry function, exported as "Vonex_EnumerateInterfaces".
typedef CVonexClient* (*PFN_VONEX_ENUMERATEINTERFACES)(const char* version, CVonexServer* pServer);

enum EClientType
{
    VNX_SO = 0,
    VNX_BUILTIN = 1
};

// The server's record of one known client.
class CVonexClientSlot
{
public:
    CVonexClientSlot();
    CVonexClientSlot(const CVonexClientSlot& other);
    CVonexClientSlot& operator=(const CVonexClientSlot& other);
    virtual ~CVonexClientSlot() {}

    void ReleaseSO();

    void* mpDLL;
    PFN_VONEX_ENUMERATEINTERFACES mpEnumerate;
    CVonexClient* mpClient;
    Str mFileName;
    EClientType mType;
    // The module file's device and inode when it was loaded (zeros for a
    // client without one), by which the same file is known under any name.
    dev_t mDevice;
    ino_t mInode;
};

// Why a module file was not taken.
enum EVonexRefusal
{
    VNX_REFUSED_NOT_REGULAR = 0,    // not a regular file after links (a FIFO, a device, a folder)
    VNX_REFUSED_TRUNCATED = 1,      // its program headers or a loadable segment reach past its end
    VNX_REFUSED_ALREADY_LOADED = 2, // this server holds the same file (device and inode) already
    VNX_REFUSED_UNTRUSTED = 3,      // others may write it or its folder, or it is another user's
    VNX_REFUSED_DLOPEN = 4,         // the dynamic loader could not open it
    VNX_REFUSED_NO_ENTRY = 5        // it exports no "Vonex_EnumerateInterfaces"
};

// A step in which the server runs a module's or a client's own code.
enum EVonexStepKind
{
    VNX_STEP_LOAD = 0,        // the loader opens a module file: its static constructors run
    VNX_STEP_ENTRY = 1,       // the module's Vonex_EnumerateInterfaces
    VNX_STEP_REQUEST_API = 2, // a provider's RequestAPI for one requirement
    VNX_STEP_UNLOAD = 3       // a slot is let go: a module's file closed, its static destructors run
};

struct CVonexStep
{
    EVonexStepKind kind;
    // The module file for LOAD, ENTRY and UNLOAD as the server names it (for
    // UNLOAD the slot's name: empty for a builtin client, which has no file
    // to close); null for REQUEST_API.
    const char* file;
    // The client whose code runs: the provider for REQUEST_API, the slot's
    // client for UNLOAD; null for LOAD and ENTRY, which come before there is
    // one, and for the UNLOAD of a module whose entry gave none.
    CVonexClient* pClient;
    // REQUEST_API: the requirement the provider is asked to fill; else null.
    const APIDescriptor_t* pAPI;
};

// What a server does, as typed events beside its log lines, for a host that
// explains failures or names the module a crash happened in. Each call comes
// before or right after the matching log line; the texts and descriptors are
// valid during the call only. The base does nothing: override what you need.
// An observer must not call back into the server.
class CVonexObserver
{
public:
    virtual ~CVonexObserver() {}

    // Around every step that runs a module's or a client's code, on every
    // way out of it. Steps do not overlap but may nest in an observer's view
    // when a host runs the server from inside its own calls. The end gives
    // the kind only: after an UNLOAD the module, its client and the slot's
    // texts are gone.
    virtual void OnStepBegin(const CVonexStep& step) { (void)step; }
    virtual void OnStepEnd(EVonexStepKind kind) { (void)kind; }

    // A module file not taken; detail is the text the log line gives (the
    // loader's error, or the check's reason).
    virtual void OnModuleRefused(const char* file, EVonexRefusal reason, const char* detail)
    {
        (void)file, (void)reason, (void)detail;
    }
    // A module whose entry function returned a client, now in a slot.
    virtual void OnModuleLoaded(const char* file, CVonexClient* pClient) { (void)file, (void)pClient; }
    // The entry function returned null (threw false), or threw: what is the
    // exception's what() text, null when it was no std::exception.
    virtual void OnEntryFailed(const char* file, bool threw, const char* what)
    {
        (void)file, (void)threw, (void)what;
    }

    // A provider declared the API asked for with another size: required is
    // the requirement's (pAPI->mSize), provided the provider's.
    virtual void OnSizeMismatch(const APIDescriptor_t* pAPI, CVonexClient* pProvider, int required, int provided)
    {
        (void)pAPI, (void)pProvider, (void)required, (void)provided;
    }
    // A requirement with no table for the provider to fill.
    virtual void OnMissingTable(const APIDescriptor_t* pAPI, CVonexClient* pProvider) { (void)pAPI, (void)pProvider; }
    // The provider's RequestAPI returned false for pAPI.
    virtual void OnRequestRefused(const APIDescriptor_t* pAPI, CVonexClient* pProvider)
    {
        (void)pAPI, (void)pProvider;
    }
    // A resolution failed: once per requirement left pending, newest first.
    virtual void OnRequirementUnmet(const APIDescriptor_t* pAPI) { (void)pAPI; }

    // A client that stayed inactive after a resolution, about to be shut down.
    virtual void OnModuleUnused(CVonexClient* pClient) { (void)pClient; }
    // A client taken out of the server, by a resolution or by Shutdown,
    // before its module (if any) is closed: file is its slot's, empty for a
    // builtin client.
    virtual void OnClientShutDown(CVonexClient* pClient, const char* file) { (void)pClient, (void)file; }
    // Shutdown is about to shut pClient down while its provided pAPI is still
    // counted (pAPI->mRefCount): the client leaves the descriptor allocated,
    // with a WARNING line, and nothing frees it later.
    virtual void OnDescriptorKept(CVonexClient* pClient, const APIDescriptor_t* pAPI) { (void)pClient, (void)pAPI; }
    // A module file not taken because another server of this process holds
    // it (pOther, which loaded it as otherFile): both would drive the one
    // module the loader keeps, with one client and one set of globals.
    virtual void OnModuleHeldElsewhere(const char* file, const CVonexServer* pOther, const char* otherFile)
    {
        (void)file, (void)pOther, (void)otherFile;
    }

    // SwapModule begins: the module loaded as file, whose client is pOld,
    // is to make way for replacement.
    virtual void OnSwapBegin(const char* file, CVonexClient* pOld, const char* replacement)
    {
        (void)file, (void)pOld, (void)replacement;
    }
    // A requirement of pRequirer's that the departing module had filled is
    // open again, its table (but its size) zeroed.
    virtual void OnRequirementReleased(const APIDescriptor_t* pAPI, CVonexClient* pRequirer)
    {
        (void)pAPI, (void)pRequirer;
    }
    // SwapModule ends: pNew is the replacement's client while it stays
    // loaded (null when it was not loaded or was unloaded as unused); ok as
    // SwapModule returns.
    virtual void OnSwapEnd(const char* replacement, CVonexClient* pNew, bool ok)
    {
        (void)replacement, (void)pNew, (void)ok;
    }
};

// The host's side: discovers and loads modules, resolves required APIs
// against provided ones, and shuts everything down in order.
class CVonexServer : public IRefCounted
{
public:
    CVonexServer();
    virtual ~CVonexServer();
    // The observer told of what the server does (null: none); it must
    // outlive its use by this server.
    void SetObserver(CVonexObserver* pObserver) { mpObserver = pObserver; }
    // The sink Initialize installed (or null); virtual, so that a module
    // asking the server it was given gets the host's sink, not its own.
    virtual PFN_VNX_PRINTF_VA Get_Vnx_Printf();

    // The name rule: equal major names (exact), and equal minor names or
    // "*" on either side; two null minors do not match, two empty ones do.
    static bool MatchAPI(const char* major1, const char* minor1, const char* major2, const char* minor2);
    static bool MatchAPI(APIDescriptor_t* p1, APIDescriptor_t* p2);

    // A folder ending with its separator ("/modules/"): module paths are the
    // folder and the file name joined as they are. The text is copied; the
    // path added last is scanned first.
    void AddSearchPath(char* path);
    // The same for a constant text, with or without its separator: a
    // folder given without one gets it ("modules" is scanned as
    // "modules/"), so that its modules are found; an empty text stays empty.
    void AddSearchPath(const char* path);
    // Installs pf as this copy's sink (null: standard output), parses
    // conf_file if given (false when it cannot be parsed, before any scan)
    // and loads every ".so" file of the search paths.
    bool Initialize(const char* conf_file, PFN_VNX_PRINTF_VA pf);
    // Loads one module by its full path and keeps its client.
    void EnumerateInterfaces(Str& soname);
    // Whether modules are loaded that someone other than the running user
    // could have put there or changed (see RefusesModuleFile); by default
    // they are refused.
    void AllowUntrustedModules(bool allow) { mbAllowUntrusted = allow; }
    // Registers a client compiled into the host; it must outlive Shutdown.
    void EnumerateBuiltinModule(CVonexBuiltinClient* pClient);
    // The path a client's module was opened with, valid while its slot
    // lives; empty for a builtin client, null for an unknown one.
    const char* GetModuleFilename(CVonexClient* pClient);

    // Meets every requirement of pClient (registered or not; it must outlive
    // Shutdown), then unloads every module whose client stayed inactive.
    // False, with the pending requirements listed, when some stay open.
    bool Resolve(CVonexClient* pClient);
    // Shuts every client down and unloads every module; call it before the
    // server is destroyed.
    void Shutdown();
    // Replaces one module while the server runs: the module loaded as file
    // (as GetModuleFilename gives it) is unloaded and replacement (another
    // file, or a rebuild at the same path) is loaded in its place. Every
    // requirement that the module had filled is opened again, its table
    // zeroed but for its size; the module's client is shut down and its
    // file closed; the replacement is loaded as EnumerateInterfaces loads
    // one; the requirements of every client that lost a table are pushed
    // again and resolved as Resolve resolves, and modules left inactive are
    // unloaded. The observer hears each step (OnSwapBegin, the released
    // requirements, the unload, the load, the resolution, OnSwapEnd). True
    // when the replacement took the module's place and every requirement
    // was met. Drop whatever points into the module's code first; call it
    // from the thread the server runs on, never from inside a resolution.
    bool SwapModule(const char* file, const char* replacement);
    void DumpStack();
    void DumpActiveClients();

    // The configuration file's section whose "name" attribute is
    // client_name; false when there is none (or no file).
    bool SelectClientConfig(const char* client_name);
    // The next entry of the selected section. The texts are the server's:
    // the name stays valid until the next GetNextConfig or GetConfigForAPI,
    // the minor until the next successful one; copy what you keep.
    bool GetNextConfig(char** api_name, char** minor);
    // The minor name of the selected section's first entry for api, valid
    // as GetNextConfig's.
    bool GetConfigForAPI(const char* api, char** minor);

    // Read-only views of the server's state for diagnostics (vonex/server_queries.cpp):
    // they log nothing and change nothing. Pointers stay valid until the
    // server next loads, resolves, unloads or shuts down.
    std::vector<const char*> GetSearchPaths() const;           // in scan order
    std::vector<const CVonexClientSlot*> GetClientSlots() const; // front (newest) first
    std::vector<APIDescriptor_t*> GetPendingAPIs() const;      // the stack, newest first
    // Whether loading soname now would be refused before the dynamic loader
    // sees it, and why: not a regular file; untrusted (unless allowed):
    // others may write the file or the folder its path names, a sticky one
    // too, or when running as root another user owns either; truncated;
    // already loaded.
    bool RefusesModuleFile(const char* soname, Str& reason) const;

private:
    // The observer set, or one that does nothing.
    CVonexObserver& Observer() const;
    void NotifyUnmet();
    // The descriptors pClient's Shutdown is about to leave allocated.
    void NotifyKept(CVonexClient* pClient);
    // Whether the module file must not reach the loader (see
    // RefusesModuleFile), with the kind and the reason; id is the file's.
    // listedRegular: a folder's listing says the name is a regular file
    // itself (no link), so it is opened without a look first.
    bool CheckModuleFile(const char* soname, bool listedRegular, EVonexRefusal& why, Str& reason, CVnxFileId& id) const;
    // EnumerateInterfaces, with what a folder's listing said of the name.
    void LoadModule(Str& soname, bool listedRegular);
    // dlopen and dlsym of the entry function; false, logged, when either
    // fails or the loader gives back a module this server holds already (it
    // does so for a path that it was opened by, even when the path now
    // names another file).
    bool OpenModule(const char* soname, CVonexClientSlot& slot, CVnxModuleClaim& claim);
    // The refusal of a file that another server of the process holds.
    void RefuseHeldElsewhere(const char* soname, const char* reason, const CVonexServer* pOther, const char* otherFile);
    void CloseModule(const char* soname, void* handle);
    CVonexObserver* mpObserver;
    bool mbAllowUntrusted;
    // What the running scan of a search path learnt of its folder's trust.
    CVnxTrust* mpScanTrust;

    typedef std::list<CVonexClientSlot>::iterator SlotIterator;

    bool DoResolve(CVonexClient* pClient);
    void FetchDescriptors(CVonexClient* pClient, int count);
    void PushRequired(CVonexClient* pClient);
    void TryPushStack(APIDescriptor_t* pAPI, CVonexClient* pOwner, bool bManaged);
    bool ResolveAPI(size_t place);
    void FetchAhead(size_t place);
    SlotIterator ShutdownClient(SlotIterator iSlot);
    // ShutdownClient's work once the client is shut down: the slot taken
    // out of the indexes, its module closed, the slot erased.
    SlotIterator RemoveClient(SlotIterator iSlot);
    // The resolution loop over the stack: false when a sweep changed nothing.
    bool RunStack();
    // Shuts down the clients that stayed inactive after a resolution.
    void UnloadUnused();
    // Opens a requirement that the departing pOld had filled again.
    void ReleaseRequirement(APIDescriptor_t* pAPI, CVonexClient* pRequirer);
    void DropStackEntriesOf(CVonexClient* pOwner);
    void FetchApiName(_xmlNode* node);
    void FetchMinorName(_xmlNode* node);

    std::list<char*> mSearchPaths;
    std::list<CVonexClientSlot> mClients;
    // The pending requirements, the front of the stack at the back; an
    // erased entry may leave a null in its place (see CStackIndex).
    std::vector<APIDescriptor_t*> mStack;
    bool mbStackChanged;
    _xmlDoc* mpDoc;
    _xmlNode* mpFocusedNode;
    _xmlNode* mpCurrentClientConfig;
    xmlChar* m_api_name;
    char* m_content;
    // Indexes over mClients and mStack, so that finding a provider, a stack
    // entry or a client's entries needs no walk of either list.
    class CProviderIndex;
    class CStackIndex;
    std::unique_ptr<CProviderIndex> mpProviders;
    std::unique_ptr<CStackIndex> mpStackIndex;
    // The module files the slots hold, by file and by handle.
    class CModuleFiles;
    std::unique_ptr<CModuleFiles> mpModuleFiles;
};

#endif
