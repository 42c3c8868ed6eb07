#ifndef VEKHOST_PRIVATEFOLDER_H
#define VEKHOST_PRIVATEFOLDER_H

#include <string>

#include "checkcontext.h"

// A temporary folder for one module's checks, in TMPDIR: a valid recording,
// copies of the user's files to answer the dialog with (a command that
// saves may write over what it is given) and a file of garbage, and the
// checks' working folders. Removed with everything in it when destroyed.
class CPrivateFolder
{
public:
    CPrivateFolder() = default;
    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;
    ~CPrivateFolder();

    // False with a reason when the folder or its files cannot be made.
    bool Make(const std::string& modulePath, const CModuleInputs& inputs, std::string& error);
    const CModuleFiles& Files() const { return mFiles; }

private:
    std::string mRoot;
    CModuleFiles mFiles;
};

// A relative TMPDIR names another place in each check's working folder, for
// the validator's own files and the module's alike: it is made absolute,
// for this process and all it starts, before anything uses it.
void MakeTemporaryFolderAbsolute();

#endif
