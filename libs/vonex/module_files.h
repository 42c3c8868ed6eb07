#ifndef VONEX_MODULE_FILES_H
#define VONEX_MODULE_FILES_H

#include <stdint.h>

#include <list>
#include <unordered_map>

#include "module_load.h"
#include "vonex.h"

// The module files a server's slots hold, by file and by loader handle, so
// that the checks before and after dlopen walk no slots. An entry is added
// as its slot is made; one whose slot went (or whose address a newer slot
// took) is found out when it is next hit, against the slots themselves.
class CVonexServer::CModuleFiles
{
public:
    void Add(const CVonexClientSlot& slot);
    // The live slot holding the file, or with this handle; null for none.
    const CVonexClientSlot* OfFile(const CVnxFileId& id, const std::list<CVonexClientSlot>& slots);
    const CVonexClientSlot* OfHandle(void* handle, const std::list<CVonexClientSlot>& slots);

private:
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
    std::unordered_map<CVnxFileId, const CVonexClientSlot*, CFileHash, CFileEqual> mByFile;
    std::unordered_map<void*, const CVonexClientSlot*> mByHandle;
};

#endif
