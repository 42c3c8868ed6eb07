#ifndef VONEX_H
#define VONEX_H

// The Vonex module system: the one header a host or a module includes. Every
// host and every module links its own copy of the library, with its own log
// sink; a module adopts the host's sink from the server that loads it.

#include <stdarg.h>

#include <list>
#include <memory>
#include <vector>

#include "irefcount.h"
#include "str.h"

// libxml2's tree types, named here so that users of this header need not see
// libxml2's headers.
struct _xmlDoc;
struct _xmlNode;
typedef unsigned char xmlChar;

#define VONEX_EXPORT extern "C" __attribute__((visibility("default")))

// Log routing.
typedef void (*PFN_VNX_PRINTF_VA)(const char* format, va_list args);
VONEX_EXPORT void Vnx_Printf(const char* text, ...) __attribute__((format(printf, 1, 2)));
VONEX_EXPORT void Set_Vnx_Printf(PFN_VNX_PRINTF_VA pf);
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

    virtual bool MatchAPI(const char* major, const char* minor);
    virtual APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI);
    virtual void FillAPITable(APIDescriptor_t* pAPI);

    void SetMatchAPI(const char* major, const char* minor);
    EAPIManagerType GetType() { return mType; }
    void SetType(EAPIManagerType type) { mType = type; }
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

    virtual bool RequestAPI(APIDescriptor_t* pAPI) = 0;
    virtual const char* GetInfo();
    virtual const char* GetName();
    virtual bool OnActivate();

    int GetAPICount() { return (int)mAPIDescriptors.size(); }
    APIDescriptor_t* GetAPIDescriptor(int i) { return mAPIDescriptors[i]; }
    int GetManagerMatchCount() { return (int)mManagersMatch.size(); }
    CVonexAPIManager* GetManagerMatch(int i) { return mManagersMatch[i]; }
    int GetManagerListCount() { return (int)mManagersList.size(); }
    CVonexAPIManager* GetManagerList(int i) { return mManagersList[i]; }

    bool AddAPI(const char* major, const char* minor, int size, EAPIType type, void* pTable);
    void AddManager(CVonexAPIManager* pManager);
    bool IsActive() { return mbActive; }
    bool CheckSetActive();
    void Shutdown();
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
};

// The host's side: discovers and loads modules, resolves required APIs
// against provided ones, and shuts everything down in order.
class CVonexServer : public IRefCounted
{
public:
    CVonexServer();
    virtual ~CVonexServer();
    virtual PFN_VNX_PRINTF_VA Get_Vnx_Printf();

    static bool MatchAPI(const char* major1, const char* minor1, const char* major2, const char* minor2);
    static bool MatchAPI(APIDescriptor_t* p1, APIDescriptor_t* p2);

    void AddSearchPath(char* path);
    bool Initialize(const char* conf_file, PFN_VNX_PRINTF_VA pf);
    void EnumerateInterfaces(Str& soname);
    void EnumerateBuiltinModule(CVonexBuiltinClient* pClient);
    const char* GetModuleFilename(CVonexClient* pClient);

    bool Resolve(CVonexClient* pClient);
    void Shutdown();
    void DumpStack();
    void DumpActiveClients();

    bool SelectClientConfig(const char* client_name);
    bool GetNextConfig(char** api_name, char** minor);
    bool GetConfigForAPI(const char* api, char** minor);

private:
    typedef std::list<CVonexClientSlot>::iterator SlotIterator;
    typedef std::list<APIDescriptor_t*>::iterator StackIterator;

    bool DoResolve(CVonexClient* pClient);
    void PushRequired(CVonexClient* pClient);
    void TryPushStack(APIDescriptor_t* pAPI, CVonexClient* pOwner);
    bool ResolveAPI(APIDescriptor_t* pAPI);
    SlotIterator ShutdownClient(SlotIterator iSlot);
    void DropStackEntriesOf(CVonexClient* pOwner);
    StackIterator EraseStackEntry(StackIterator iEntry);
    void FetchApiName(_xmlNode* node);
    void FetchMinorName(_xmlNode* node);

    std::list<char*> mSearchPaths;
    std::list<CVonexClientSlot> mClients;
    std::list<APIDescriptor_t*> mStack;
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
};

#endif
