/*
 * Builds the XML text by plain string joining, from the suites down to the single checks. Values
 * that come from a module or a check pass through XmlText, either in Attribute or directly for a
 * warning's output, so new values must take the same way to keep the document well formed.
 */
#include "junit.h"

#include <stdio.h>

namespace
{

std::string Attribute(const char* name, const std::string& value)
{
    // Starts with a space, so that attributes can be joined straight after the element's name or
    // after each other.
    return std::string(" ") + name + "=\"" + XmlText(value) + "\"";
}

std::string Seconds(double seconds)
{
    char text[32];
    // Three decimals, so 0.25 becomes 0.250.
    snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string TestCase(const std::string& module, const CCheckResult& check)
{
    std::string xml = "    <testcase" + Attribute("classname", module) + Attribute("name", check.name) +
                      Attribute("time", Seconds(check.seconds));
    switch (check.status)
    {
    case CHECK_FAIL:
        return xml + ">\n      <failure" + Attribute("type", check.reason) + Attribute("message", check.message) +
               "/>\n    </testcase>\n";
    case CHECK_SKIP:
        return xml + ">\n      <skipped" + Attribute("message", check.message) + "/>\n    </testcase>\n";
    case CHECK_WARN:
        return xml + ">\n      <system-out>WARN " + XmlText(check.message) + "</system-out>\n    </testcase>\n";
    default:
        return xml + "/>\n";
    }
}

} // namespace

std::string XmlText(const std::string& text)
{
    std::string xml;
    for (char c : text)
    {
        // Each input character is looked at once, so the ampersand that begins an entity is not
        // escaped a second time.
        if (c == '&')
            xml += "&amp;";
        else if (c == '<')
            xml += "&lt;";
        else if (c == '>')
            xml += "&gt;";
        else if (c == '"')
            xml += "&quot;";
        else if ((unsigned char)c < 0x20 && c != '\t' && c != '\n')
            xml += '?';
        else
            xml += c;
    }
    return xml;
}

std::string ReportJunit(const std::vector<CModuleReport>& modules)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"vekhost validate\">\n";
    for (const CModuleReport& module : modules)
    {
        // Indexed by check status, so the status values have to stay within 0 to 3.
        int counts[4] = {0, 0, 0, 0};
        double seconds = 0;
        for (const CCheckResult& check : module.checks)
        {
            counts[check.status]++;
            seconds += check.seconds;
        }
        // Warnings count in tests alone: one pass, one warning, one failure and one skip give
        // tests 4, failures 1, skipped 1.
        xml += "  <testsuite" + Attribute("name", module.module) +
               Attribute("tests", std::to_string(module.checks.size())) +
               Attribute("failures", std::to_string(counts[CHECK_FAIL])) + Attribute("errors", "0") +
               Attribute("skipped", std::to_string(counts[CHECK_SKIP])) + Attribute("time", Seconds(seconds)) + ">\n";
        for (const CCheckResult& check : module.checks)
            xml += TestCase(module.module, check);
        xml += "  </testsuite>\n";
    }
    return xml + "</testsuites>\n";
}
