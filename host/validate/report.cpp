/*
 * Turns check results into text: one line per check, a closing tally, and a JSON document covering
 * every module. The JSON is assembled by hand, so module paths, names, messages and reasons go
 * through JsonString, which keeps the output well-formed whatever bytes they hold. Nothing here
 * keeps state between calls.
 */
#include "report.h"

#include <stdio.h>

#include "utf8char.h"
#include "vonex_version.h"

namespace
{

// Width of the name column: the longest check name and a blank.
const int NAME_WIDTH = 18;

} // namespace

std::string ReportLine(const CCheckResult& result)
{
    char head[64];
    // Only the status and padded name go through the fixed buffer, where an overlong name is cut;
    // the message is appended afterwards at its full length.
    snprintf(head, sizeof head, "%s  %-*s ", StatusWord(result.status), NAME_WIDTH, result.name.c_str());
    return head + result.message + "\n";
}

std::string ClosingLine(const std::vector<CCheckResult>& results)
{
    int counts[4] = {0, 0, 0, 0};
    // The status is used as the index, so its values must stay within 0 to 3.
    for (const CCheckResult& result : results)
        counts[result.status]++;
    return std::to_string(counts[CHECK_PASS]) + " passed, " + std::to_string(counts[CHECK_FAIL]) + " failed, " +
           std::to_string(counts[CHECK_WARN]) + " warned, " + std::to_string(counts[CHECK_SKIP]) + " skipped\n";
}

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = (unsigned char)text[i];
        uint32_t code;
        size_t length = Utf8Char(text, i, code);
        char escape[16];
        // Tested before code is looked at, since a malformed byte has no character. Byte 0xff
        // comes out as \\xff in the JSON, which a reader decodes to the text \xff.
        if (length == 0)
            snprintf(escape, sizeof escape, "\\\\x%02x", c);
        else if (code == '"' || code == '\\')
            snprintf(escape, sizeof escape, "\\%c", (char)code);
        else if (code == '\n')
            snprintf(escape, sizeof escape, "\\n");
        else if (code == '\t')
            snprintf(escape, sizeof escape, "\\t");
        // Controls are escaped, DEL and C1 ones too, so that the file can
        // be shown on a terminal as it is.
        else if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
            snprintf(escape, sizeof escape, "\\u%04x", (unsigned)code);
        else
            escape[0] = '\0';
        // An empty escape means the character is copied as it is, with all its bytes.
        if (escape[0])
            json += escape;
        else
            json.append(text, i, length);
        // A malformed byte is stepped over singly, so the loop moves on and decoding resumes at
        // the next byte.
        i += length ? length : 1;
    }
    return json + "\"";
}

std::string ReportJson(const std::vector<CModuleReport>& modules, uint64_t seed)
{
    std::string json = "{\"version\": " + JsonString(VONEX_VERSION_STRING) + ", \"seed\": " + std::to_string(seed) +
                       ", \"modules\": [";
    for (size_t m = 0; m < modules.size(); m++)
    {
        json += std::string(m ? ", " : "") + "{\"module\": " + JsonString(modules[m].module) + ", \"checks\": [";
        const std::vector<CCheckResult>& checks = modules[m].checks;
        for (size_t c = 0; c < checks.size(); c++)
        {
            char seconds[32];
            snprintf(seconds, sizeof seconds, "%.3f", checks[c].seconds);
            // The status name is inserted without escaping, so it must hold no quotes or
            // backslashes.
            json += std::string(c ? ", " : "") + "{\"name\": " + JsonString(checks[c].name) +
                    ", \"status\": \"" + StatusName(checks[c].status) + "\", \"message\": " +
                    JsonString(checks[c].message) + ", \"seconds\": " + seconds +
                    (checks[c].status == CHECK_FAIL ? ", \"reason\": " + JsonString(checks[c].reason) : "") + "}";
        }
        json += "]}";
    }
    return json + "]}\n";
}
