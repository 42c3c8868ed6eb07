#include "filetypetexts.h"

#include "freedtext.h"

CFileTypeTexts g_FileTypeTexts;

namespace
{

// The most of a text that is kept and compared: a freed text need not end.
const size_t TEXT_KEPT = 1024;

std::string Read(const char* pText)
{
    return ReadPossiblyFreedText(pText, TEXT_KEPT);
}

// A text as a message quotes it: its bytes up to the first that is not
// printable ASCII.
std::string Printable(const std::string& text)
{
    std::string shown;
    for (char c : text)
    {
        if (c < 0x20 || c > 0x7e)
            return shown + "...";
        shown += c;
    }
    return shown;
}

} // namespace

void CFileTypeTexts::Keep(const char* key, const filetype_t& type)
{
    mKept.push_back({{key, Read(key)}, {type.name, Read(type.name)}, {type.pattern, Read(type.pattern)}});
}

std::vector<std::string> CFileTypeTexts::Changed() const
{
    // Every text is read before anything is allocated: a freed text's
    // block would be the first the heap gives again.
    const size_t slot = TEXT_KEPT + 1;
    std::vector<char> read(mKept.size() * 3 * slot, 0);
    for (size_t i = 0; i < mKept.size(); i++)
    {
        const CText* parts[3] = {&mKept[i].key, &mKept[i].name, &mKept[i].pattern};
        for (int j = 0; j < 3; j++)
            CopyPossiblyFreedText(&read[(i * 3 + j) * slot], parts[j]->pText, TEXT_KEPT);
    }
    const char* const PART_NAMES[3] = {"key", "name", "pattern"};
    std::vector<std::string> changed;
    for (size_t i = 0; i < mKept.size(); i++)
    {
        const CRegistration& kept = mKept[i];
        const CText* parts[3] = {&kept.key, &kept.name, &kept.pattern};
        std::vector<std::string> now;
        for (int j = 0; j < 3; j++)
        {
            std::string text = parts[j]->pText ? std::string(&read[(i * 3 + j) * slot]) : std::string();
            if (text != parts[j]->was)
                now.push_back(std::string("its ") + PART_NAMES[j] + " now '" + Printable(text) + "'");
        }
        if (!now.empty())
        {
            std::string list;
            for (size_t k = 0; k < now.size(); k++)
                list += (k ? ", " : "") + now[k];
            changed.push_back("the file type '" + Printable(kept.name.was) + "' of the key '" +
                              Printable(kept.key.was) + "' (" + list + ")");
        }
    }
    return changed;
}
