// Feeds arbitrary bytes to vekhost validate's command line. The first byte
// chooses what the rest is: the arguments after "validate", split at NUL
// bytes, or one --include expression. Every parse either fails with a
// one-line reason, or yields values inside their documented ranges, and
// the expressions it accepted then choose among the check names in time
// and stack bounded by their size.

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "checkdef.h"
#include "fuzz_support.h"
#include "patternlimits.h"
#include "validateoptions.h"

namespace
{

enum EInput
{
    INPUT_COMMAND_LINE,
    INPUT_INCLUDE,
    INPUT_COUNT
};

void check(bool holds, const char* problem)
{
    if (!holds)
        fuzz_fail(problem);
}

bool Parse(std::vector<std::string> arguments, CValidateOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "validate");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    return ParseValidateOptions((int)arguments.size(), argv.data(), options, error);
}

// The arguments the bytes hold between NUL bytes.
std::vector<std::string> split_arguments(const std::string& text)
{
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// Runs the accepted expressions over every check's name.
size_t chosen_checks(const CValidateOptions& options)
{
    size_t chosen = 0;
    for (const CCheckDef& def : CheckDefs())
        chosen += options.Chooses(def.name) ? 1 : 0;
    return chosen;
}

void fuzz_command_line(const std::string& text)
{
    CValidateOptions options;
    std::string error;
    if (!Parse(split_arguments(text), options, error))
    {
        check(!error.empty(), "a refused command line gave no reason");
        // The reason quotes the argument it is about, which may hold a line
        // end of its own; printing escapes what a terminal must not see.
        check(error.find('\n') == std::string::npos || text.find('\n') != std::string::npos,
              "a usage error is more than one line");
        return;
    }
    check(error.empty(), "an accepted command line left an error");
    check(options.timeoutSeconds >= 1 && options.timeoutSeconds <= 3600, "a timeout out of range was accepted");
    check(options.jobs >= 1 && options.jobs <= 64, "a job count out of range was accepted");
    check(options.slowMs >= 1 && options.slowMs <= 3600000, "a slow limit out of range was accepted");
    check(options.repeat >= 1 && options.repeat <= 1000, "a repeat count out of range was accepted");
    check(!options.modules.empty() || options.help || options.list, "a command line without a module was accepted");
    for (const std::string* report : {&options.jsonFile, &options.junitFile})
        for (const std::string& module : options.modules)
            check(report->empty() || *report == "-" || *report != module, "a report that names a module was accepted");
    const std::string& json = options.jsonFile;
    check(json.empty() || json == "-" || json != options.junitFile, "two reports of one name were accepted");
    for (const std::string& skip : options.skips)
    {
        bool named = false;
        for (const CCheckDef& def : CheckDefs())
            named = named || skip == def.name;
        check(named, "a skip that names no check was accepted");
    }
    check(chosen_checks(options) <= CheckDefs().size(), "more checks chosen than there are");
}

void fuzz_include(const std::string& pattern)
{
    CValidateOptions options;
    std::string error;
    if (!Parse({"--include", pattern, "x.so"}, options, error))
    {
        const std::string refusal = "bad regular expression '";
        check(error.compare(0, refusal.size(), refusal) == 0 || pattern.empty(),
              "an expression was refused for something else");
        return;
    }
    check(PatternSizeProblem(pattern).empty(), "an expression over the limits was accepted");
    check(options.includes.size() == 1, "an accepted expression was not kept");
    chosen_checks(options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string text((const char*)data + 1, size - 1);
    switch (data[0] % INPUT_COUNT)
    {
    case INPUT_COMMAND_LINE:
        fuzz_command_line(text);
        break;
    case INPUT_INCLUDE:
        // An argument ends at its first NUL byte.
        fuzz_include(text.substr(0, text.find('\0')));
        break;
    }
    return 0;
}
