#ifndef REFERENCE_SERVER_H
#define REFERENCE_SERVER_H

#include <list>
#include <map>

#include "vonex.h"

// The module server's resolution, unloading of unused modules and shutdown
// done the plain way: every provider search is a scan of every slot and
// every descriptor, every search of the stack a walk of it. It is what the
// server did before it kept indexes, kept as the oracle the server is
// compared with (and the baseline it is measured against): the same calls,
// in the same order, with the same messages.
//
// It keeps slots and a stack of its own. Clients and modules are handed a
// real, empty server, from which they only take the log sink.
class CReferenceServer
{
public:
    CReferenceServer();
    ~CReferenceServer();
    CReferenceServer(const CReferenceServer&) = delete;
    CReferenceServer& operator=(const CReferenceServer&) = delete;

    void EnumerateBuiltinModule(CVonexBuiltinClient* pClient);
    // Loads one module as the server's EnumerateInterfaces does.
    void EnumerateInterfaces(Str& soname);
    const char* GetModuleFilename(CVonexClient* pClient);

    bool Resolve(CVonexClient* pClient);
    void Shutdown();
    void DumpStack();
    void DumpActiveClients();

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

    CVonexServer* mpHandedOut;
    std::list<CVonexClientSlot> mClients;
    std::list<APIDescriptor_t*> mStack;
    bool mbStackChanged;
    std::map<APIDescriptor_t*, CVonexClient*> mStackOwners;
};

#endif
