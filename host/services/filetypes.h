#ifndef VEKHOST_FILETYPES_H
#define VEKHOST_FILETYPES_H

#include <string>
#include <vector>

#include "vekplugin.h"

// Keeps the file types plugins register, by key, in registration order. The
// texts are copied: a plugin's may go away with its module.
class CFileTypeRegistry final : public IFileTypeRegistry
{
public:
    struct CEntry
    {
        std::string key;
        std::string name;
        std::string pattern;
    };

    void RegisterFileType(const char* key, filetype_t type) override;
    const std::vector<CEntry>& Entries() const { return mEntries; }
    // The types of one key as a file dialog offers them, e.g.
    // "vyr files (*.vyr_*.dat), all files (*.*)"; empty when there are none.
    std::string Describe(const char* key) const;
    void Clear() { mEntries.clear(); }

private:
    std::vector<CEntry> mEntries;
};

extern CFileTypeRegistry g_FileTypes;

// The host table's entry: never null.
IFileTypeRegistry* HostGetFileTypeRegistry();

#endif
