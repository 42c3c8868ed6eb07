/*
 * Runs a described graph of clients and managers against one server type and turns everything
 * observable into text that can be compared between servers. The clients and managers log the
 * calls the server makes into them and register their descriptors in one shared CNames, which
 * later swaps the addresses, different on each run, for stable names. Clients and managers keep
 * references to that CNames, and clients also to their declaration and to the list of clients, so
 * these have to outlive them. Teardown order matters: the server goes first, then the descriptors
 * its Shutdown left allocated, then the clients.
 */
#include "graph_player.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <map>
#include <memory>

#include "log_capture.h"
#include "reference_server.h"

namespace
{

// Room for the largest table a graph declares.
struct Table
{
    // RequestAPI writes the filling client's number to words[1] and counts the fills in words[2].
    // Describe prints the first three words.
    int words[4];
};

// The names of the descriptors, by address, for the log.
class CNames
{
public:
    // Adding an address a second time replaces its name, so the latest registration counts.
    void Add(const void* pAPI, const std::string& name) { mNames[pAPI] = name; }
    // The text with every address ("0x..." as %p prints it) of a named
    // descriptor replaced by its name.
    std::string Replace(const std::string& text) const
    {
        std::string out;
        for (size_t i = 0; i < text.size();)
        {
            // Starts behind the "0x" prefix. In "at 0x1f, ok" i is 3, end goes from 5 to 7, and
            // the four characters "0x1f" are looked up as one address.
            size_t end = i + 2;
            if (text.compare(i, 2, "0x") != 0)
            {
                out += text[i++];
                continue;
            }
            // The cast is needed because isxdigit is undefined for negative values, which a plain
            // char can hold.
            while (end < text.size() && isxdigit((unsigned char)text[end]))
                end++;
            const void* pAPI = reinterpret_cast<const void*>(strtoull(text.c_str() + i, nullptr, 16));
            auto iName = mNames.find(pAPI);
            // An address without a name is copied through unchanged, so a descriptor that nobody
            // registered stays visible in the result.
            out += iName == mNames.end() ? text.substr(i, end - i) : iName->second;
            i = end;
        }
        return out;
    }

private:
    std::map<const void*, std::string> mNames;
};

// A descriptor without a table prints -1 -1 -1, which keeps it apart from a zeroed table's 0 0 0.
// A table that is set must hold at least three ints.
std::string Describe(const APIDescriptor_t* pAPI)
{
    char text[512];
    const int* pTable = static_cast<const int*>(pAPI->mpTable);
    snprintf(text, sizeof(text), "%s '%s' '%s' size %d filled %d count %d table %d %d %d\n", APITypeName[pAPI->mType],
             pAPI->major_name, pAPI->minor_name, pAPI->mSize, (int)pAPI->mbTableInitDone, pAPI->mRefCount,
             pTable ? pTable[0] : -1, pTable ? pTable[1] : -1, pTable ? pTable[2] : -1);
    return text;
}

// A list manager whose requirements get the declared size and, unless told
// otherwise, tables of their own.
class CGraphListManager : public CVonexAPIManager
{
public:
    CGraphListManager(CNames& names, const std::string& name, int size, bool tables)
        : mNames(names), mName(name), mSize(size), mbTables(tables)
    {
    }
    ~CGraphListManager() override
    {
        // The descriptors only point at these tables; the manager owns them.
        for (Table* pTable : mTables)
            delete pTable;
    }
    void FillAPITable(APIDescriptor_t* pAPI) override
    {
        Vnx_Printf("test: %s fills '%s'\n", mName.c_str(), pAPI->minor_name);
        // Numbers follow the order of filling: the first descriptor filled by "c3.m0" becomes
        // "c3.m0#0".
        mNames.Add(pAPI, mName + "#" + std::to_string(mCount++));
        pAPI->mSize = mSize;
        if (!mbTables)
            return;
        // The parentheses zero the table, so its fill count starts at 0. Each table is allocated
        // on its own, so its address survives the growth of the vector.
        mTables.push_back(new Table());
        pAPI->mpTable = mTables.back();
    }

private:
    CNames& mNames;
    std::string mName;
    int mSize;
    bool mbTables;
    int mCount = 0;
    std::vector<Table*> mTables;
};

// A match manager that requires each provided API it is offered once, or one
// that pushes the provided APIs themselves while they are not filled, or the
// base one, which builds nothing.
class CGraphMatchManager : public CVonexAPIManager
{
public:
    CGraphMatchManager(CNames& names, const std::string& name, int size, EManagerKind kind)
        : mNames(names), mName(name), mSize(size), mKind(kind)
    {
    }
    ~CGraphMatchManager() override
    {
        // Only requirements made by BuildRequireAPI are in this map. The other two kinds leave it
        // empty, so a provided descriptor that was merely passed through is not freed here.
        for (auto& built : mBuilt)
        {
            // The cast back to Table is required, as deleting through a void pointer is undefined.
            delete static_cast<Table*>(built.second->mpTable);
            delete built.second;
        }
    }
    bool MatchAPI(const char* major, const char* minor) override
    {
        // The base class decides; this override only records each offer with its answer, so the
        // order of the server's offers becomes part of the log.
        bool match = CVonexAPIManager::MatchAPI(major, minor);
        Vnx_Printf("test: %s offered '%s' '%s': %d\n", mName.c_str(), major, minor, (int)match);
        return match;
    }
    APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI) override
    {
        if (mKind == MANAGER_BASE)
            return nullptr;
        if (mKind == MANAGER_PUSHING)
            return pAPI->mbTableInitDone ? nullptr : pAPI;
        // The provided descriptor's address is the key, so offering it again makes no second
        // requirement. The first one is returned again while it is unfilled, and null once it is
        // filled.
        auto iBuilt = mBuilt.find(pAPI);
        if (iBuilt != mBuilt.end())
            return iBuilt->second->mbTableInitDone ? nullptr : iBuilt->second;
        // pAPI has to be a provided API: for a VNX_REQUIRE descriptor PrepareRequireAPI returns
        // null, and the result is used at once.
        APIDescriptor_t* pRequire = PrepareRequireAPI(pAPI);
        pRequire->mpTable = new Table();
        pRequire->mSize = mSize;
        // The size is read before the insertion below, so numbering starts at 0.
        mNames.Add(pRequire, mName + "#" + std::to_string(mBuilt.size()));
        mBuilt[pAPI] = pRequire;
        return pRequire;
    }

private:
    CNames& mNames;
    std::string mName;
    int mSize;
    EManagerKind mKind;
    std::map<APIDescriptor_t*, APIDescriptor_t*> mBuilt;
};

class CGraphClient : public CVonexBuiltinClient
{
public:
    // The list of clients is still being filled while this runs and does not contain this client
    // yet. It is only stored here and first read in OnActivate.
    CGraphClient(CNames& names, int id, const ClientDecl& decl, std::vector<CGraphClient*>& clients)
        : mNames(names), mName("c" + std::to_string(id)), mDecl(decl), mDone(decl.apis.size(), false),
          mClients(clients)
    {
        Declare(WHEN_CONSTRUCTED);
        for (size_t i = 0; i < decl.managers.size(); i++)
        {
            const ManagerDecl& manager = decl.managers[i];
            std::string name = mName + ".m" + std::to_string(i);
            CVonexAPIManager* pManager;
            if (manager.kind == MANAGER_LIST || manager.kind == MANAGER_LIST_NO_TABLES)
                pManager = new CGraphListManager(names, name, manager.size, manager.kind == MANAGER_LIST);
            else
                pManager = new CGraphMatchManager(names, name, manager.size, manager.kind);
            bool list = manager.kind == MANAGER_LIST || manager.kind == MANAGER_LIST_NO_TABLES;
            // The match kinds get "*" whatever minors the declaration holds, because that pattern
            // keeps a manager of type API_MATCH.
            pManager->SetMatchAPI(manager.major.c_str(), list ? manager.minors.c_str() : "*");
            AddManager(pManager);
            // Gives up the reference held since creation, which leaves the manager to the client.
            pManager->DecRef();
        }
    }

    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        mRequests++;
        // Declaring here lets the client's own descriptor list grow while the server is in the
        // middle of a request, even one that is then refused.
        Declare(WHEN_REQUESTED);
        if (mDecl.refuseRequests)
            return false;
        // Who filled the table, and how often.
        Table* pTable = static_cast<Table*>(pAPI->mpTable);
        pTable->words[1] = Id();
        pTable->words[2]++;
        return true;
    }
    bool OnActivate() override
    {
        Vnx_Printf("test: %s asked to activate\n", mName.c_str());
        mActivations++;
        Declare(WHEN_ACTIVATING);
        // A negative markClient means that nothing is marked. The index is checked against the
        // current count because the other client may not have declared that API yet.
        if (mDecl.markClient >= 0 && mDecl.markApi < mClients[mDecl.markClient]->GetAPICount())
        {
            APIDescriptor_t* pMarked = mClients[mDecl.markClient]->GetAPIDescriptor(mDecl.markApi);
            // Marks the requirement as filled without any request, so its table words stay as they
            // were.
            if (pMarked->mType == VNX_REQUIRE)
                pMarked->mbTableInitDone = true;
        }
        // With activationRefusals 2 the first two calls are refused and the third succeeds; with 0
        // the first one succeeds. A negative value refuses every time.
        return mDecl.activationRefusals >= 0 && mActivations > mDecl.activationRefusals;
    }
    const char* GetInfo() override { return mName.c_str(); }
    const char* GetName() override { return mName.c_str(); }
    void EnumerateBuiltinInterfaces(CVonexServer*) override
    {
        Vnx_Printf("test: %s enumerated\n", mName.c_str());
        Declare(WHEN_ENUMERATED);
    }

    // Makes the declarations of that moment not made yet.
    void Declare(EWhen when)
    {
        for (size_t i = 0; i < mDecl.apis.size(); i++)
        {
            const ApiDecl& api = mDecl.apis[i];
            if (api.when != when || mDone[i])
                continue;
            // Set before AddAPI, so a declaration that is refused is not tried again at the next
            // such moment.
            mDone[i] = true;
            void* pTable = nullptr;
            // A requirement gets a table in any case, since RequestAPI writes into it. Other types
            // get one only if the declaration asks for it.
            if (api.type == VNX_REQUIRE || api.table)
            {
                // A deque keeps its elements in place when it grows at the end, so the table
                // pointers already handed to descriptors stay valid.
                mTables.emplace_back();
                pTable = &mTables.back();
            }
            // After a successful AddAPI the new descriptor is the last one. A refused declaration
            // uses up no number, so the names run on without gaps.
            if (AddAPI(api.major.c_str(), api.minor.c_str(), api.size, api.type, pTable))
                mNames.Add(GetAPIDescriptor(GetAPICount() - 1), mName + "#" + std::to_string(mDeclared++));
        }
    }

    std::string State()
    {
        std::string state = mName + (IsActive() ? " active" : "") + " requests " + std::to_string(mRequests) +
                            " activations " + std::to_string(mActivations) + "\n";
        for (int i = 0; i < GetAPICount(); i++)
            state += "  " + Describe(GetAPIDescriptor(i));
        for (int i = 0; i < GetManagerListCount(); i++)
        {
            for (int j = 0; j < GetManagerList(i)->GetAPICount(); j++)
                state += "  list " + Describe(GetManagerList(i)->GetAPI(j));
        }
        return state;
    }
    // The descriptors the client still counts in use, which its Shutdown keeps
    // allocated.
    void TakeCounted(std::vector<APIDescriptor_t*>& counted)
    {
        for (int i = 0; i < GetAPICount(); i++)
        {
            if (GetAPIDescriptor(i)->mRefCount != 0)
                counted.push_back(GetAPIDescriptor(i));
        }
    }
    // Lets its destructor free every descriptor it still has.
    void Uncount()
    {
        for (int i = 0; i < GetAPICount(); i++)
            GetAPIDescriptor(i)->mRefCount = 0;
    }

private:
    // "c0" gives 1 and "c3" gives 4. Starting at 1 leaves 0 in a table to mean that no client has
    // filled it.
    int Id() const { return atoi(mName.c_str() + 1) + 1; }

    CNames& mNames;
    std::string mName;
    const ClientDecl& mDecl;
    std::vector<bool> mDone;
    std::vector<CGraphClient*>& mClients;
    std::deque<Table> mTables;
    int mDeclared = 0;
    int mRequests = 0;
    int mActivations = 0;
};

template <class Server> std::string State(Server& server, std::vector<CGraphClient*>& clients)
{
    std::string state;
    for (CGraphClient* pClient : clients)
    {
        // Null means that the server has no slot for the client; PlayGraph relies on the same
        // answer before Shutdown.
        const char* file = server.GetModuleFilename(pClient);
        state += pClient->State() + "  slot '" + (file ? file : "(none)") + "'\n";
    }
    return state;
}

} // namespace

template <class Server> std::string PlayGraph(const Graph& graph)
{
    Set_Vnx_Printf(CaptureLog);
    TakeLog();
    CNames names;
    std::vector<CGraphClient*> clients;
    std::vector<std::unique_ptr<CGraphClient>> owned;
    for (size_t i = 0; i < graph.clients.size(); i++)
    {
        owned.emplace_back(new CGraphClient(names, (int)i, graph.clients[i], clients));
        clients.push_back(owned.back().get());
    }
    std::unique_ptr<Server> server(new Server);
    std::string states;
    for (const Step& step : graph.steps)
    {
        CGraphClient* pClient = clients[step.client];
        if (step.kind == STEP_REGISTER)
            server->EnumerateBuiltinModule(pClient);
        else if (step.kind == STEP_DECLARE)
            pClient->Declare(step.when);
        else
        {
            // Resolve runs while the arguments are evaluated, so everything it logs comes before
            // this line with its result.
            Vnx_Printf("test: Resolve %s: %d\n", pClient->GetInfo(), (int)server->Resolve(pClient));
            server->DumpStack();
            server->DumpActiveClients();
            states += State(*server, clients);
        }
    }
    // Shutdown keeps the counted descriptors of the clients it shuts down
    // (those with a slot); they are freed once the server is gone.
    std::vector<APIDescriptor_t*> counted;
    for (CGraphClient* pClient : clients)
    {
        // Clients without a slot are left out: their destructors free their descriptors after
        // Uncount, and deleting those here as well would free them twice.
        if (server->GetModuleFilename(pClient))
            pClient->TakeCounted(counted);
    }
    Vnx_Printf("test: Shutdown\n");
    server->Shutdown();
    server->DumpStack();
    server->DumpActiveClients();
    states += State(*server, clients);
    // Taken before the teardown, whose messages are not part of the result. The states need no
    // replacing, as Describe prints no addresses.
    std::string log = names.Replace(TakeLog());

    server.reset();
    for (APIDescriptor_t* pAPI : counted)
        delete pAPI;
    // The counts are cleared before the clients are destroyed, because a descriptor still counted
    // would not be freed.
    for (CGraphClient* pClient : clients)
        pClient->Uncount();
    owned.clear();
    TakeLog();
    Set_Vnx_Printf(nullptr);
    return log + "--- state after each resolution and after Shutdown\n" + states;
}

// The template's body is visible only in this source file, so each server type that tests play
// graphs on needs an instantiation here.
template std::string PlayGraph<CVonexServer>(const Graph& graph);
template std::string PlayGraph<CReferenceServer>(const Graph& graph);
