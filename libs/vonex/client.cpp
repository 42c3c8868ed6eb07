#include "internal.h"

CVonexClient::CVonexClient() : mbActive(false)
{
}

CVonexClient::~CVonexClient()
{
    // Shutdown leaves its lists empty, so after an explicit call this one finds nothing to release
    // twice.
    Shutdown();
}

const char* CVonexClient::GetInfo()
{
    return "CVonexClient built " __DATE__ " " VONEX_CLIENT_INFO_VERSION;
}

const char* CVonexClient::GetName()
{
    return "";
}

bool CVonexClient::OnActivate()
{
    return true;
}

bool CVonexClient::AddAPI(const char* major, const char* minor, int size, EAPIType type, void* pTable)
{
    // A null minor is accepted, but must not reach a %s in the messages below.
    const char* shownMinor = minor ? minor : "";
    // Tested before the switch because the VNX_REQUIRE case reads and writes the size through
    // pTable.
    if (type == VNX_REQUIRE && !pTable)
    {
        Vnx_Printf("ERROR: interface '%s' '%s' from '%s' is VNX_REQUIRE and doesn't provide a function table pointer\n",
                   major, shownMinor, GetInfo());
        return false;
    }
    APIDescriptor_t* pAPI = Vnx_NewDescriptor(major, minor, type);
    pAPI->mpTable = pTable;
    switch (type)
    {
    case VNX_PROVIDE:
        if (size == 0)
        {
            Vnx_Printf("ERROR: size of the interface required for a VNX_PROVIDE ('%s' '%s' from '%s')\n", major,
                       shownMinor, GetInfo());
            delete pAPI;
            return false;
        }
        pAPI->mSize = size;
        break;
    case VNX_REQUIRE:
        // Every table begins with its size: given, it is written there; not
        // given, it is read from there.
        if (size != 0)
            *static_cast<int*>(pTable) = size;
        // Read back either way, so mSize equals the table's first int: size 64 is written and read
        // as 64, while size 0 takes what the caller stored there, and a stored 0 is refused.
        pAPI->mSize = *static_cast<int*>(pTable);
        if (pAPI->mSize == 0)
        {
            Vnx_Printf("ERROR: didn't get an interface size ('%s' '%s' from '%s')\n", major, shownMinor, GetInfo());
            delete pAPI;
            return false;
        }
        break;
    default:
        Vnx_Printf("ERROR: AddAPI type '%d' not supported\n", static_cast<int>(type));
        delete pAPI;
        return false;
    }
    // From here the client owns the descriptor; the failures after its allocation have to delete
    // it themselves.
    mAPIDescriptors.push_back(pAPI);
    Vnx_Printf("AddAPI: %s %p '%s' '%s' from '%s', size %d\n", APITypeName[type], static_cast<void*>(pAPI), major,
               shownMinor, GetInfo(), pAPI->mSize);
    return true;
}

void CVonexClient::AddManager(CVonexAPIManager* pManager)
{
    // Shutdown gives this reference back with DecRef, whichever list the manager goes into. The
    // type is looked at only now, so SetMatchAPI must have run before, or CheckSetActive would not
    // wait for a list manager.
    pManager->IncRef();
    if (pManager->GetType() == API_LIST)
        mManagersList.push_back(pManager);
    else
        mManagersMatch.push_back(pManager);
}

bool CVonexClient::CheckSetActive()
{
    if (mbActive)
        return true;
    // A miss is noted rather than returned, so each list manager's CheckSetActive is still called.
    bool ready = true;
    int count = GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = mAPIDescriptors[i];
        if (pAPI->mType == VNX_REQUIRE && !pAPI->mbTableInitDone)
            ready = false;
    }
    // Match managers are not asked: the base CheckSetActive returns false for API_MATCH, which
    // would keep the client inactive for good.
    for (CVonexAPIManager* pManager : mManagersList)
    {
        if (!pManager->CheckSetActive())
            ready = false;
    }
    // OnActivate has the last word, once everything needed is in place.
    if (!ready || !OnActivate())
        return false;
    Vnx_Printf("'%s' activated\n", GetInfo());
    // Set only once OnActivate agrees, so a refusal means it is asked again on the next call.
    mbActive = true;
    return true;
}

void CVonexClient::Shutdown()
{
    for (APIDescriptor_t* pAPI : mAPIDescriptors)
    {
        // A provided API still counted may be pointed at by other clients'
        // requirements: it is left allocated.
        if (pAPI->mRefCount != 0)
            Vnx_Printf("WARNING: ~CVonexClient '%s' has non-zero ref count for interface '%s' '%s'\n", GetInfo(),
                       pAPI->major_name, pAPI->minor_name);
        else
            delete pAPI;
    }
    mAPIDescriptors.clear();
    for (CVonexAPIManager* pManager : mManagersList)
        pManager->DecRef();
    mManagersList.clear();
    for (CVonexAPIManager* pManager : mManagersMatch)
        pManager->DecRef();
    mManagersMatch.clear();
}
