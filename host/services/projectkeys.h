#ifndef VEKHOST_PROJECTKEYS_H
#define VEKHOST_PROJECTKEYS_H

#include <map>
#include <string>

// The project's keys; an unknown key reads as null.
class CProjectKeys
{
public:
    void Set(const std::string& name, const std::string& value) { mKeys[name] = value; }
    const char* Read(const char* key) const;

private:
    std::map<std::string, std::string> mKeys;
};

extern CProjectKeys g_ProjectKeys;

// The host table's entry.
const char* HostReadProjectKey(const char* key);

#endif
