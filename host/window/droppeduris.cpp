/*
 * Goes through a dropped uri-list line by line and collects the entries to refuse, each with its
 * reason. A line first has to name a path on this machine; only then are its escapes decoded to
 * look for a NUL. Entries that pass both tests leave no trace in the result, so an empty result
 * means nothing was refused.
 */
#include "droppeduris.h"

#include <ctype.h>

namespace
{

int HexValue(char c)
{
    return isdigit((unsigned char)c) ? c - '0' : isxdigit((unsigned char)c) ? (tolower(c) - 'a' + 10) : -1;
}

// The path with its %XX escapes decoded, stopping at a NUL; nul is set
// when there was one.
std::string Decode(const std::string& path, bool& nul)
{
    std::string out;
    nul = false;
    for (size_t i = 0; i < path.size(); i++)
    {
        int high = -1, low = -1;
        // The last digit sits at i + 2, so an escape cut short by the end, or one with a non-hex
        // digit, is kept as plain text. "%41" gives 4 * 16 + 1 = 65, an 'A'.
        if (path[i] == '%' && i + 2 < path.size() && (high = HexValue(path[i + 1])) >= 0 &&
            (low = HexValue(path[i + 2])) >= 0)
        {
            char c = (char)(high * 16 + low);
            i += 2;
            if (c == '\0')
            {
                nul = true;
                return out;
            }
            out += c;
        }
        else
            out += path[i];
    }
    return out;
}

// The path of a file URI on this machine; false for any other URI.
bool LocalPath(const std::string& uri, const std::string& hostname, std::string& path)
{
    if (uri.compare(0, 7, "file://") == 0)
    {
        size_t slash = uri.find('/', 7);
        std::string host = uri.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
        if (slash == std::string::npos || !(host.empty() || host == "localhost" || host == hostname))
            return false;
        path = uri.substr(slash);
        return true;
    }
    if (uri.compare(0, 6, "file:/") == 0)
    {
        path = uri.substr(5);
        return true;
    }
    return false;
}

} // namespace

std::vector<CRefusedUri> RefusedUris(const std::string& list, const std::string& hostname)
{
    std::vector<CRefusedUri> refused;
    size_t start = 0;
    while (start < list.size())
    {
        size_t end = list.find('\n', start);
        std::string uri = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Moved on before any continue below, so that skipped lines cannot stall the loop.
        start = end == std::string::npos ? list.size() : end + 1;
        if (!uri.empty() && uri.back() == '\r')
            uri.pop_back();
        if (uri.empty() || uri[0] == '#')
            continue;
        std::string path;
        bool nul;
        if (!LocalPath(uri, hostname, path))
            refused.push_back({uri, "not a local file", ""});
        else
        {
            std::string decoded = Decode(path, nul);
            if (nul)
                refused.push_back({uri, "its name holds a NUL byte (%00)", decoded});
        }
    }
    return refused;
}
