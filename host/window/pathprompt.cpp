/*
 * Edits a path held as plain text and rebuilds the displayed line after each change. Completion
 * splits the text at its last slash, reads that folder afresh and extends the text by what the
 * matching names allow. A hint lasts only until the next edit or completion, each of which clears
 * it before composing the line.
 */
#include "pathprompt.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace
{

// How many of the fitting names the hint lists.
const size_t HINT_NAMES = 6;

// A folder that cannot be opened gives an empty list, the same as one without a match.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Hidden files only when asked for by a leading dot.
        if (name[0] == '.' && (prefix.empty() || prefix[0] != '.'))
            continue;
        names.push_back(name);
    }
    closedir(dir);
    // readdir has no set order; sorting keeps the hint's names stable and alphabetical.
    std::sort(names.begin(), names.end());
    return names;
}

// Needs at least one name. Each name can only shorten the length: "map1" and "map22" share 3.
size_t SharedLength(const std::vector<std::string>& names)
{
    size_t length = names[0].size();
    for (const std::string& name : names)
    {
        size_t n = 0;
        while (n < length && n < name.size() && name[n] == names[0][n])
            n++;
        length = n;
    }
    return length;
}

bool IsFolderPath(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void CPathPrompt::Begin(const std::string& title, const std::string& types, const std::string& text)
{
    mTitle = title + (types.empty() ? "" : " [" + types + "]");
    mText = text;
    mHint.clear();
    Compose();
}

void CPathPrompt::Insert(const char* text)
{
    mText += text;
    mHint.clear();
    Compose();
}

void CPathPrompt::Backspace()
{
    // A whole UTF-8 character: its continuation bytes, then its lead.
    while (!mText.empty() && ((unsigned char)mText.back() & 0xC0) == 0x80)
        mText.pop_back();
    // Removes the lead byte, or the single byte of an ASCII character.
    if (!mText.empty())
        mText.pop_back();
    mHint.clear();
    Compose();
}

void CPathPrompt::Complete()
{
    size_t slash = mText.rfind('/');
    // The slash stays with the folder, so "maps/de" splits into "maps/" and "de", and "/de" still
    // looks in the root.
    std::string folder = slash == std::string::npos ? "" : mText.substr(0, slash + 1);
    std::string prefix = slash == std::string::npos ? mText : mText.substr(slash + 1);
    std::vector<std::string> names = NamesStartingWith(folder, prefix);
    mHint.clear();
    if (names.empty())
        mHint = "no file starts so";
    else if (names.size() == 1)
    {
        mText = folder + names[0];
        // With the slash added, the next completion lists the folder's contents.
        if (IsFolderPath(mText))
            mText += '/';
    }
    else
    {
        // At least as long as what was typed, since every name starts with the prefix.
        mText = folder + names[0].substr(0, SharedLength(names));
        for (size_t i = 0; i < names.size() && i < HINT_NAMES; i++)
            mHint += (i ? "  " : "") + names[i];
        if (names.size() > HINT_NAMES)
            mHint += "  ...";
    }
    Compose();
}

void CPathPrompt::Compose()
{
    mLine = mTitle + ": " + mText + "_" + (mHint.empty() ? "" : "   (" + mHint + ")");
}
