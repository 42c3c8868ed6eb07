#include "freedtext.h"

#include <vector>

// Byte by byte, uninstrumented, so that neither the sanitizer nor a C
// library call it intercepts sees the read.
__attribute__((no_sanitize("address"))) size_t CopyPossiblyFreedText(char* pTo, const char* pText, size_t most)
{
    const volatile char* pFrom = pText;
    size_t length = 0;
    for (; pFrom && length < most && pFrom[length]; length++)
        pTo[length] = pFrom[length];
    return length;
}

std::string ReadPossiblyFreedText(const char* pText, size_t most)
{
    // Taken before the read: a freed text lies in the block the heap would
    // give next.
    std::vector<char> space(most);
    return std::string(space.data(), CopyPossiblyFreedText(space.data(), pText, most));
}
