/*
 * Strict parsing of whole strings: empty text or trailing characters fail.
 */
#include "numparse.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>

bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(text.c_str(), &end, 10);
    // strtoll clamps on overflow, so without ERANGE 9223372036854775808 would pass as INT64_MAX
    // when max allows it.
    if (*end != '\0' || errno == ERANGE || v < min || v > max)
        return false;
    value = v;
    return true;
}

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = strtof(text.c_str(), &end);
    return *end == '\0' && isfinite(value);
}
