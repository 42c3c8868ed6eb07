/*
 * Looks keys up without adding unknown ones; the returned text lasts until its key is Set again.
 */
#include "projectkeys.h"

CProjectKeys g_ProjectKeys;

const char* CProjectKeys::Read(const char* key) const
{
    if (!key)
        return nullptr;
    auto it = mKeys.find(key);
    return it == mKeys.end() ? nullptr : it->second.c_str();
}

const char* HostReadProjectKey(const char* key)
{
    return g_ProjectKeys.Read(key);
}
