/*
 * Walks raw markup once, building nothing, and stops as soon as a count passes its bound.
 * Vnx_CheckMarkup jumps from one "<" to the next and picks a way to skip by the text found there.
 * The helpers advance the same CScan, so each search resumes after the construct just passed.
 */
#include "config_markup.h"

#include <string.h>

namespace
{

// The bytes left to scan, with end one past the last. They need no terminator, so searches go by
// length.
struct CScan
{
    const char* at;
    const char* end;

    bool StartsWith(const char* text) const
    {
        size_t length = strlen(text);
        // The length is compared first, so that memcmp does not read past end.
        return (size_t)(end - at) >= length && memcmp(at, text, length) == 0;
    }
    // Moves past the next closing text, or to the end when there is none.
    void SkipPast(const char* closing)
    {
        size_t length = strlen(closing);
        const void* found = memmem(at, end - at, closing, length);
        at = found ? static_cast<const char*>(found) + length : end;
    }
};

// Past a declaration ("<!DOCTYPE", "<!ENTITY", ...): to the ">" outside
// quotes and outside the brackets of an internal subset.
void SkipDeclaration(CScan& scan)
{
    // In <!DOCTYPE a [<!ENTITY b "]>">]> the quoted "]>" is ignored, the entity's own ">" is
    // passed at depth 1, and the last "]" brings depth to 0, so the final ">" ends it.
    int depth = 0;
    char quote = 0;
    while (scan.at < scan.end)
    {
        // Comments in the subset are skipped whole: the apostrophe of a "don't" would otherwise
        // open a quote.
        if (!quote && depth > 0 && scan.StartsWith("<!--"))
        {
            scan.SkipPast("-->");
            continue;
        }
        char c = *scan.at++;
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            depth++;
        else if (c == ']' && depth > 0)
            depth--;
        else if (c == '>' && depth == 0)
            return;
    }
}

// Past a start tag, counting its attributes by their "=" outside quotes;
// false when there are too many.
bool SkipStartTag(CScan& scan)
{
    // <a b="x=y" c='1'> counts 2. An element with 256 passes; the 257th stops the scan.
    size_t attributes = 0;
    char quote = 0;
    for (; scan.at < scan.end; scan.at++)
    {
        char c = *scan.at;
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '=' && ++attributes > VNX_CONFIG_MAX_ATTRIBUTES)
            return false;
        else if (c == '>')
        {
            scan.at++;
            return true;
        }
    }
    return true;
}

} // namespace

EVnxMarkup Vnx_CheckMarkup(const char* bytes, size_t size)
{
    CScan scan = {bytes, bytes + size};
    size_t elements = 0;
    while (scan.at < scan.end)
    {
        const void* open = memchr(scan.at, '<', scan.end - scan.at);
        if (!open)
            break;
        scan.at = static_cast<const char*>(open);
        // The comment and CDATA openings must be tested before "<!", which is a prefix of both.
        if (scan.StartsWith("<!--"))
            scan.SkipPast("-->");
        else if (scan.StartsWith("<![CDATA["))
            scan.SkipPast("]]>");
        else if (scan.StartsWith("<?"))
            scan.SkipPast("?>");
        else if (scan.StartsWith("<!"))
            SkipDeclaration(scan);
        else if (scan.StartsWith("</"))
            scan.SkipPast(">");
        else if (++elements > VNX_CONFIG_MAX_ELEMENTS)
            return VNX_MARKUP_TOO_MANY_ELEMENTS;
        else if (!SkipStartTag(scan))
            return VNX_MARKUP_TOO_MANY_ATTRIBUTES;
    }
    return VNX_MARKUP_BOUNDED;
}
