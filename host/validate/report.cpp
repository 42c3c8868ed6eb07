/*
 * Turns check results into text: a padded line for each check and a line of totals to read, and
 * one JSON object for programs. The functions build and return strings, print nothing and share no
 * state. Module paths, check names, messages and reasons enter the JSON through JsonString, so
 * quotes and line ends in them cannot break its structure.
 */
#include "report.h"

#include <stdio.h>

#include "vonex_version.h"

namespace
{

// Width of the name column: the longest check name and a blank.
const int NAME_WIDTH = 18;

// The length of the UTF-8 sequence at text[i], or 0 when it is not one.
size_t Utf8Length(const std::string& text, size_t i)
{
    unsigned char c = (unsigned char)text[i];
    size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as none: 0xe2 0x82 at the end would need
    // three bytes where two are left.
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; k++)
        if (((unsigned char)text[i + k] & 0xc0) != 0x80)
            return 0;
    return length;
}

} // namespace

std::string ReportLine(const CCheckResult& result)
{
    // Only the status and the padded name go through this buffer, where snprintf cuts a name that
    // is too long; the message is appended as a string and may have any length.
    char head[64];
    snprintf(head, sizeof head, "%s  %-*s ", StatusWord(result.status), NAME_WIDTH, result.name.c_str());
    return head + result.message + "\n";
}

std::string ClosingLine(const std::vector<CCheckResult>& results)
{
    // The status itself is the index, so its values must stay within 0 to 3.
    int counts[4] = {0, 0, 0, 0};
    for (const CCheckResult& result : results)
        counts[result.status]++;
    return std::to_string(counts[CHECK_PASS]) + " passed, " + std::to_string(counts[CHECK_FAIL]) + " failed, " +
           std::to_string(counts[CHECK_WARN]) + " warned, " + std::to_string(counts[CHECK_SKIP]) + " skipped\n";
}

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (size_t i = 0; i < text.size(); i++)
    {
        // Unsigned, because where char is signed a byte from 0x80 up would be negative and be
        // taken for a control character below 0x20.
        unsigned char c = (unsigned char)text[i];
        if (c == '"' || c == '\\')
            json += std::string("\\") + (char)c;
        else if (c == '\n')
            json += "\\n";
        else if (c == '\t')
            json += "\\t";
        else if (c < 0x20)
        {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        }
        else if (c < 0x80)
            json += (char)c;
        else if (size_t length = Utf8Length(text, i))
        {
            json += text.substr(i, length);
            // The loop's own i++ takes the last step: a sequence of three bytes moves i by two
            // here.
            i += length - 1;
        }
        else
            json += "\\ufffd";
    }
    return json + "\"";
}

std::string ReportJson(const std::vector<CModuleReport>& modules, uint64_t seed)
{
    std::string json = "{\"version\": " + JsonString(VONEX_VERSION_STRING) + ", \"seed\": " + std::to_string(seed) +
                       ", \"modules\": [";
    for (size_t m = 0; m < modules.size(); m++)
    {
        // The separator goes before each entry but the first, so no comma trails, which JSON would
        // not allow.
        json += std::string(m ? ", " : "") + "{\"module\": " + JsonString(modules[m].module) + ", \"checks\": [";
        const std::vector<CCheckResult>& checks = modules[m].checks;
        for (size_t c = 0; c < checks.size(); c++)
        {
            char seconds[32];
            snprintf(seconds, sizeof seconds, "%.3f", checks[c].seconds);
            json += std::string(c ? ", " : "") + "{\"name\": " + JsonString(checks[c].name) +
                    ", \"status\": \"" + StatusName(checks[c].status) + "\", \"message\": " +
                    JsonString(checks[c].message) + ", \"seconds\": " + seconds +
                    (checks[c].status == CHECK_FAIL ? ", \"reason\": " + JsonString(checks[c].reason) : "") + "}";
        }
        json += "]}";
    }
    return json + "]}\n";
}
