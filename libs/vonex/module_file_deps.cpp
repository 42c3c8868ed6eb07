#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "module_load.h"

namespace
{

// More than any real module brings in, and a bound on the work that a
// hostile dynamic section can cause.
const size_t MAX_LIBRARIES = 256;

// The folder of the path an object is opened by, made absolute as the
// loader makes it: what $ORIGIN stands for in the object's search folders.
std::string OriginOf(const std::string& path)
{
    std::string absolute = path;
    if (path.empty() || path[0] != '/')
    {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd)
            return "";
        absolute = std::string(cwd) + "/" + path;
        free(cwd);
    }
    size_t slash = absolute.rfind('/');
    return slash == 0 ? "/" : absolute.substr(0, slash);
}

// The length of "NAME" or "{NAME}" at the start of text (what follows a
// '$'), 0 when text does not begin with that token.
size_t TokenLength(const char* text, const char* name)
{
    size_t length = strlen(name);
    if (text[0] == '{')
        return strncmp(text + 1, name, length) == 0 && text[length + 1] == '}' ? length + 2 : 0;
    if (strncmp(text, name, length) != 0)
        return 0;
    unsigned char next = (unsigned char)text[length];
    return isalnum(next) || next == '_' ? 0 : length;
}

// A search folder with $ORIGIN replaced; false for one that uses another of
// the loader's tokens, or $ORIGIN where there is none.
bool ExpandFolder(const std::string& folder, const std::string& origin, std::string& expanded)
{
    expanded.clear();
    for (size_t i = 0; i < folder.size(); i++)
    {
        if (folder[i] != '$')
        {
            expanded += folder[i];
            continue;
        }
        const char* rest = folder.c_str() + i + 1;
        if (size_t length = TokenLength(rest, "ORIGIN"))
        {
            if (origin.empty())
                return false;
            expanded += origin;
            i += length;
        }
        else if (TokenLength(rest, "LIB") || TokenLength(rest, "PLATFORM"))
            return false;
        else
            expanded += '$';
    }
    // An empty entry is the current folder to the loader.
    if (expanded.empty())
        expanded = ".";
    return true;
}

void AddFolders(const std::string& list, const char* separators, const std::string& origin,
                std::vector<std::string>& folders)
{
    for (size_t start = 0;;)
    {
        size_t end = list.find_first_of(separators, start);
        std::string expanded;
        if (ExpandFolder(list.substr(start, end == std::string::npos ? std::string::npos : end - start), origin,
                         expanded))
            folders.push_back(expanded);
        if (end == std::string::npos)
            return;
        start = end + 1;
    }
}

// The libraries one module brings in, each checked once.
class CLibrarySearch
{
public:
    CLibrarySearch(CVnxTrust* trust, const CVnxFileId& module) : mpTrust(trust), mSeen{module}
    {
        // The loader ignores LD_LIBRARY_PATH in a program run with raised
        // privileges, and expands its $ORIGIN after the program, not the module.
        const char* libraryPath = getenv("LD_LIBRARY_PATH");
        if (libraryPath && !getauxval(AT_SECURE))
            AddFolders(libraryPath, ":;", "", mLibraryPath);
    }

    // Checks the libraries that the object opened by path names; inherited
    // are the RPATH folders of the objects that brought it in. True when one
    // is refused.
    bool Check(const std::string& path, const CVnxElf& elf, const std::vector<std::string>& inherited)
    {
        std::string origin = OriginOf(path);
        // An object with a RUNPATH neither uses nor hands on its own RPATH,
        // nor looks in those it inherited.
        std::vector<std::string> rpath;
        if (!elf.hasRunpath && elf.hasRpath)
            AddFolders(elf.rpath, ":", origin, rpath);
        rpath.insert(rpath.end(), inherited.begin(), inherited.end());
        std::vector<std::string> folders;
        if (!elf.hasRunpath)
            folders = rpath;
        folders.insert(folders.end(), mLibraryPath.begin(), mLibraryPath.end());
        if (elf.hasRunpath)
            AddFolders(elf.runpath, ":", origin, folders);
        for (const std::string& name : elf.needed)
        {
            if (name.empty())
                continue;
            bool taken = false;
            if (name.find('/') != std::string::npos)
            {
                if (Candidate(name, rpath, taken))
                    return true;
                continue;
            }
            for (size_t i = 0; i < folders.size() && !taken; i++)
                if (Candidate(folders[i] + "/" + name, rpath, taken))
                    return true;
        }
        return false;
    }

    EVonexRefusal mWhy = VNX_REFUSED_TRUNCATED;
    Str mReason;

private:
    // Checks the library at path if the loader would take it from there,
    // and then the libraries it brings in; taken tells whether the loader
    // would stop looking for the name.
    bool Candidate(const std::string& path, const std::vector<std::string>& rpath, bool& taken)
    {
        CVnxMappedFile library;
        if (Vnx_MappedFileRefusal(path.c_str(), false, mpTrust, library))
        {
            mWhy = library.why;
            mReason.Format("its library '%s': %s", path.c_str(), library.reason.GetBuffer());
            return true;
        }
        taken = library.found && Vnx_ForThisHost(library.elf);
        if (!taken || Seen(library.id) || mSeen.size() >= MAX_LIBRARIES)
            return false;
        mSeen.push_back(library.id);
        return Check(path, library.elf, rpath);
    }

    bool Seen(const CVnxFileId& id) const
    {
        for (const CVnxFileId& seen : mSeen)
            if (seen.device == id.device && seen.inode == id.inode)
                return true;
        return false;
    }

    CVnxTrust* mpTrust;
    std::vector<CVnxFileId> mSeen;
    std::vector<std::string> mLibraryPath;
};

} // namespace

bool Vnx_LibraryRefusal(const char* soname, const CVnxMappedFile& module, CVnxTrust* trust, EVonexRefusal& why,
                        Str& reason)
{
    CLibrarySearch search(trust, module.id);
    if (!search.Check(soname, module.elf, {}))
        return false;
    why = search.mWhy;
    reason = search.mReason;
    return true;
}
