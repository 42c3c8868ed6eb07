#include "config_read.h"

#include <unistd.h>

#include <string>

#include <libxml/parser.h>

#include "config_markup.h"
#include "config_messages.h"
#include "internal.h"
#include "regular_file.h"

namespace
{

// The file's bytes, one more than the limit at most, so that a file that
// grew since it was looked at is still found too large. The buffer starts
// at the size the file had, plus one byte to see its end.
bool ReadBounded(int fd, size_t sizeSeen, std::string& bytes)
{
    const size_t most = VNX_CONFIG_FILE_LIMIT + 1;
    bytes.resize(sizeSeen < most ? sizeSeen + 1 : most);
    size_t length = 0;
    for (;;)
    {
        ssize_t got = read(fd, &bytes[length], bytes.size() - length);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        length += (size_t)got;
        if (length == most)
            break;
        if (length == bytes.size())
            bytes.resize(bytes.size() * 2 < most ? bytes.size() * 2 : most);
    }
    bytes.resize(length);
    return true;
}

bool ReadConfigBytes(const char* path, std::string& bytes)
{
    struct stat opened;
    bool notRegular;
    int fd = Vnx_OpenRegularFile(path, false, opened, notRegular);
    if (fd < 0)
    {
        if (notRegular)
            Vnx_Printf("'%s' not read: not a regular file\n", path);
        return false;
    }
    bool read = (size_t)opened.st_size <= VNX_CONFIG_FILE_LIMIT && ReadBounded(fd, (size_t)opened.st_size, bytes);
    close(fd);
    if (read && bytes.size() <= VNX_CONFIG_FILE_LIMIT)
        return true;
    if ((size_t)opened.st_size > VNX_CONFIG_FILE_LIMIT || bytes.size() > VNX_CONFIG_FILE_LIMIT)
        Vnx_Printf("'%s' not read: more than %zu bytes\n", path, VNX_CONFIG_FILE_LIMIT);
    return false;
}

bool WithinMarkupBounds(const char* path, const std::string& bytes)
{
    switch (Vnx_CheckMarkup(bytes.data(), bytes.size()))
    {
    case VNX_MARKUP_TOO_MANY_ELEMENTS:
        Vnx_Printf("'%s' not read: more than %zu elements\n", path, VNX_CONFIG_MAX_ELEMENTS);
        return false;
    case VNX_MARKUP_TOO_MANY_ATTRIBUTES:
        Vnx_Printf("'%s' not read: an element with more than %zu attributes\n", path, VNX_CONFIG_MAX_ATTRIBUTES);
        return false;
    case VNX_MARKUP_BOUNDED:
        break;
    }
    return true;
}

// The compressed streams libxml2 inflates when it reads a file itself. A
// configuration is read as it is: inflating would take the size bound off
// the document (a few kilobytes of gzip make gigabytes of XML), and a file
// of a few lines gains nothing by compression. Such a file is named for what
// it is rather than left to fail as markup.
struct CCompression
{
    const char* magic;
    size_t length;
    const char* refusal;
};

const CCompression COMPRESSIONS[] = {
    {"\x1f\x8b", 2, "gzip-compressed, and a configuration is read as plain XML, never inflated"},
    {"\xfd\x37zXZ\0", 6, "xz-compressed, and a configuration is read as plain XML, never inflated"},
};

// Why the file's bytes are no document to parse, for what libxml2 would
// refuse in silence (an empty file) or misname (a compressed one); null
// when the parser is to judge them.
const char* ContentRefusal(const std::string& bytes)
{
    if (bytes.empty())
        return "empty, and so no XML document";
    for (const CCompression& compression : COMPRESSIONS)
        if (bytes.compare(0, compression.length, compression.magic, compression.length) == 0)
            return compression.refusal;
    return nullptr;
}

} // namespace

_xmlDoc* Vnx_ReadConfigFile(const char* path)
{
    std::string bytes;
    if (!ReadConfigBytes(path, bytes))
        return nullptr;
    CConfigMessages messages(path);
    if (const char* refusal = ContentRefusal(bytes))
    {
        messages.Refuse(refusal);
        return nullptr;
    }
    if (!WithinMarkupBounds(path, bytes))
        return nullptr;
    // The file is data: no network access, no entities or external DTDs
    // fetched on its behalf. The path names the document in the parser's
    // messages only.
    return xmlReadMemory(bytes.data(), (int)bytes.size(), path, nullptr, XML_PARSE_NONET);
}
