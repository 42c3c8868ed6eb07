#ifndef VONEX_PROCESS_MODULES_H
#define VONEX_PROCESS_MODULES_H

#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "module_load.h"
#include "vonex.h"

// The module files that the servers of this copy of the library hold, so
// that no two servers in one process load the same file: the dynamic loader
// would hand both the same module, whose one client and globals both would
// then drive. Servers may each run on a thread of their own, so every call
// takes the lock; none runs a module's code.
class CVnxProcessModules
{
public:
    static CVnxProcessModules& Instance();

    // Who holds a file: the server and the path it loaded the file by.
    struct CHolder
    {
        const CVonexServer* pServer;
        std::string file;
    };

    // Claims the file (by id; zeros: not known yet) for pServer before the
    // loader opens it; false, with the holder, when another server holds it.
    bool ClaimFile(const CVnxFileId& id, const CVonexServer* pServer, const char* soname, CHolder& holder);
    // Adds the loader's handle to pServer's claim of the file once the
    // loader opened it; false, with the holder, when another server holds
    // the handle (the loader found the module by its name, not its file).
    bool ClaimHandle(const CVnxFileId& id, void* handle, const CVonexServer* pServer, const char* soname,
                     CHolder& holder);
    // Whether another server holds the file, without claiming it.
    bool HeldByOther(const CVnxFileId& id, const CVonexServer* pServer, CHolder& holder) const;
    // Gives up pServer's claim of the file and its handle.
    void Release(const CVnxFileId& id, void* handle, const CVonexServer* pServer);
    // Gives up every claim of pServer.
    void ReleaseAll(const CVonexServer* pServer);

private:
    struct CClaim
    {
        const CVonexServer* pServer;
        std::string file;
        CVnxFileId id;
        void* handle;
    };
    struct CFileHash
    {
        size_t operator()(const CVnxFileId& id) const { return (size_t)(id.inode * 0x9e3779b97f4a7c15ull ^ id.device); }
    };
    struct CFileEqual
    {
        bool operator()(const CVnxFileId& a, const CVnxFileId& b) const
        {
            return a.device == b.device && a.inode == b.inode;
        }
    };
    typedef std::list<CClaim>::iterator ClaimIterator;

    // The claim of id or handle (whichever is known) that belongs to pServer.
    bool Find(const CVnxFileId& id, void* handle, const CVonexServer* pServer, ClaimIterator& found);
    void Erase(ClaimIterator claim);

    mutable std::mutex mLock;
    std::list<CClaim> mClaims;
    std::unordered_map<CVnxFileId, ClaimIterator, CFileHash, CFileEqual> mByFile;
    std::unordered_map<void*, ClaimIterator> mByHandle;
};

// The refusal's text for a file that another server holds.
void Vnx_HeldElsewhere(const CVnxProcessModules::CHolder& holder, Str& reason);

// A server's claim of one module file while it loads it, given up on every
// way out unless the module was taken.
class CVnxModuleClaim
{
public:
    CVnxModuleClaim(const CVonexServer* pServer, const CVnxFileId& id) : mpServer(pServer), mId(id) {}
    ~CVnxModuleClaim();
    CVnxModuleClaim(const CVnxModuleClaim&) = delete;
    CVnxModuleClaim& operator=(const CVnxModuleClaim&) = delete;

    bool File(const char* soname, CVnxProcessModules::CHolder& holder);
    bool Handle(void* handle, const char* soname, CVnxProcessModules::CHolder& holder);
    // The module is in a slot: the claim lasts until the slot lets it go.
    void Keep() { mbKept = true; }

private:
    const CVonexServer* mpServer;
    CVnxFileId mId;
    void* mpHandle = nullptr;
    bool mbClaimed = false;
    bool mbKept = false;
};

#endif
