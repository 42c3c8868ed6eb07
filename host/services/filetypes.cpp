/*
 * Collects the file types plugins register in one global registry and formats those of a key for a
 * dialog's prompt.
 */
#include "filetypes.h"

CFileTypeRegistry g_FileTypes;

namespace
{

std::string Text(const char* s)
{
    return s ? s : "";
}

} // namespace

void CFileTypeRegistry::RegisterFileType(const char* key, filetype_t type)
{
    // Null texts become empty ones. Duplicates are not merged, so a type registered twice is
    // described twice.
    mEntries.push_back({Text(key), Text(type.name), Text(type.pattern)});
}

std::string CFileTypeRegistry::Describe(const char* key) const
{
    std::string text;
    for (const CEntry& entry : mEntries)
    {
        if (entry.key != Text(key))
            continue;
        if (!text.empty())
            text += ", ";
        text += entry.name + " (" + entry.pattern + ")";
    }
    return text;
}

IFileTypeRegistry* HostGetFileTypeRegistry()
{
    return &g_FileTypes;
}
