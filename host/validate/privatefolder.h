#ifndef VEKHOST_PRIVATEFOLDER_H
#define VEKHOST_PRIVATEFOLDER_H

#include <string>

#include "checkcontext.h"

// A temporary folder for one module's checks: "modules/" holds only a link
// to the module, so that a module server scanning it finds nothing else;
// beside it lie a valid recording and a file of garbage. Removed with
// everything in it when destroyed.
class CPrivateFolder
{
public:
    CPrivateFolder() = default;
    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;
    ~CPrivateFolder();

    // False with a reason when the folder or its files cannot be made.
    bool Make(const std::string& modulePath, std::string& error);
    const CModuleFiles& Files() const { return mFiles; }

private:
    std::string mRoot;
    CModuleFiles mFiles;
};

#endif
