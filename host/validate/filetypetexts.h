#ifndef VEKHOST_FILETYPETEXTS_H
#define VEKHOST_FILETYPETEXTS_H

#include <string>
#include <vector>

#include "vektypes.h"

// The texts plugins hand to RegisterFileType, kept by pointer with a copy
// of what they said then: the registry may keep the pointers, so the texts
// must stay as they are for as long as the module is loaded.
class CFileTypeTexts
{
public:
    void Keep(const char* key, const filetype_t& type);
    // Each registration whose texts no longer say what they said, as "the
    // file type 'Grids' of the key 'grid' (its name now '...')".
    std::vector<std::string> Changed() const;
    void Clear() { mKept.clear(); }

private:
    struct CText
    {
        const char* pText;
        std::string was;
    };
    struct CRegistration
    {
        CText key, name, pattern;
    };
    std::vector<CRegistration> mKept;
};

extern CFileTypeTexts g_FileTypeTexts;

#endif
