#include "validateoptions.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>

#include <algorithm>
#include <set>

#include "checkdef.h"
#include "numparse.h"
#include "patternlimits.h"
#include "samefile.h"
#include "services/regularfile.h"

namespace
{

// How much of a long expression a message quotes.
const size_t QUOTED_PATTERN = 60;

// Matching is polynomial in the name (the automaton is run breadth-first):
// the default search backtracks, and "(.*)*(.*)*(.*)*x" would take hours.
bool Compiled(std::vector<std::regex>& patterns, const std::string& text)
{
    try
    {
        patterns.emplace_back(text, std::regex::extended | std::regex_constants::__polynomial);
    }
    catch (const std::regex_error&)
    {
        return false;
    }
    return true;
}

bool AddPattern(std::vector<std::regex>& patterns, const std::string& text, std::string& error)
{
    std::string problem = PatternSizeProblem(text);
    if (problem.empty() && Compiled(patterns, text))
        return true;
    std::string quoted = text.size() > QUOTED_PATTERN ? text.substr(0, QUOTED_PATTERN) + "..." : text;
    error = "bad regular expression '" + quoted + "'" + (problem.empty() ? "" : " (" + problem + ")");
    return false;
}

bool Matches(const std::vector<std::regex>& patterns, const std::string& name)
{
    for (const std::regex& pattern : patterns)
        if (std::regex_search(name, pattern))
            return true;
    return false;
}

// A whole number within [low, high]; false with "bad <what> '<value>'
// (expected <unit>, low to high)" otherwise.
bool ParseCount(const std::string& value, int low, int high, const char* what, const char* unit, int& number,
                std::string& error)
{
    int64_t parsed;
    if (value.empty() || value[0] < '0' || value[0] > '9' || !ParseInt(value, low, high, parsed))
    {
        error = std::string("bad ") + what + " '" + value + "' (expected " + unit + ", " + std::to_string(low) +
                " to " + std::to_string(high) + ")";
        return false;
    }
    number = (int)parsed;
    return true;
}

bool AddSkip(std::vector<std::string>& skips, const std::string& name, std::string& error)
{
    for (const CCheckDef& check : CheckDefs())
        if (name == check.name)
        {
            skips.push_back(name);
            return true;
        }
    error = "no check is named '" + name + "' (see --list)";
    return false;
}

bool SetSeed(const std::string& value, CValidateOptions& options, std::string& error)
{
    int64_t seed;
    if (value.empty() || value[0] < '0' || value[0] > '9' || !ParseInt(value, 0, INT64_MAX, seed))
    {
        error = "bad seed '" + value + "' (expected a whole number, 0 or more)";
        return false;
    }
    options.seed = (uint64_t)seed;
    options.hasSeed = true;
    return true;
}

// Every regular file in folder, by name, joins the dialog's answers.
bool AddSamples(const std::string& folder, CValidateOptions& options, std::string& error)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        error = "cannot read the folder '" + folder + "': " + strerror(errno);
        return false;
    }
    std::vector<std::string> names;
    while (const struct dirent* entry = readdir(dir))
        names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    size_t before = options.answers.size();
    for (const std::string& name : names)
    {
        std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        if (IsOpenableFile(path))
            options.answers.push_back(path);
    }
    if (options.answers.size() == before)
    {
        error = "the folder '" + folder + "' holds no regular file to answer the file dialog with";
        return false;
    }
    return true;
}

struct CValidateOptionDef
{
    const char* shortName;
    const char* longName;
    // The flag it sets; null for an option that takes a value.
    bool CValidateOptions::*flag;
    // Whether it may be given more than once (each adds to a list).
    bool repeatable;
    // Whether its value is a text, which may not be empty: an unset shell
    // variable gives one, and "--json ''" would write no report at all.
    bool text;
    bool (*apply)(const std::string& value, CValidateOptions& options, std::string& error);
};

// One row an option, laid out by hand to be read as a table.
// clang-format off
const CValidateOptionDef OPTIONS[] = {
    {"-h", "--help", &CValidateOptions::help, false, false, nullptr},
    {nullptr, "--list", &CValidateOptions::list, false, false, nullptr},
    {nullptr, "--in-process", &CValidateOptions::inProcess, false, false, nullptr},
    {nullptr, "--only-failed", &CValidateOptions::onlyFailed, false, false, nullptr},
    {nullptr, "--strict", &CValidateOptions::strict, false, false, nullptr},
    {nullptr, "--sanitize", &CValidateOptions::sanitize, false, false, nullptr},
    {nullptr, "--timeout", nullptr, false, false, [](const std::string& v, CValidateOptions& o, std::string& e) {
         return ParseCount(v, 1, 3600, "timeout", "whole seconds", o.timeoutSeconds, e); }},
    {"-j", "--jobs", nullptr, false, false, [](const std::string& v, CValidateOptions& o, std::string& e) {
         return ParseCount(v, 1, 64, "job count", "a whole number", o.jobs, e); }},
    {nullptr, "--slow", nullptr, false, false, [](const std::string& v, CValidateOptions& o, std::string& e) {
         return ParseCount(v, 1, 3600000, "slow limit", "whole milliseconds", o.slowMs, e); }},
    {nullptr, "--repeat", nullptr, false, false, [](const std::string& v, CValidateOptions& o, std::string& e) {
         return ParseCount(v, 1, 1000, "repeat count", "a whole number", o.repeat, e); }},
    {nullptr, "--seed", nullptr, false, false, SetSeed},
    {nullptr, "--include", nullptr, true, true, [](const std::string& v, CValidateOptions& o, std::string& e) {
         return AddPattern(o.includes, v, e); }},
    {nullptr, "--exclude", nullptr, true, true, [](const std::string& v, CValidateOptions& o, std::string& e) {
         return AddPattern(o.excludes, v, e); }},
    {nullptr, "--skip", nullptr, true, false, [](const std::string& v, CValidateOptions& o, std::string& e) {
         return AddSkip(o.skips, v, e); }},
    {nullptr, "--json", nullptr, false, true, [](const std::string& v, CValidateOptions& o, std::string&) {
         o.jsonFile = v;
         return true; }},
    {nullptr, "--junit", nullptr, false, true, [](const std::string& v, CValidateOptions& o, std::string&) {
         o.junitFile = v;
         return true; }},
    {nullptr, "--answer", nullptr, true, true, [](const std::string& v, CValidateOptions& o, std::string&) {
         o.answers.push_back(v);
         return true; }},
    {nullptr, "--samples", nullptr, false, true, AddSamples},
    {"-c", "--config", nullptr, false, true, [](const std::string& v, CValidateOptions& o, std::string&) {
         o.configFile = v;
         return true; }},
    {"-m", "--modules", nullptr, true, true, [](const std::string& v, CValidateOptions& o, std::string&) {
         o.companions.push_back(v);
         return true; }},
};
// clang-format on

// The option an argument names; a long option may carry its value after '='.
const CValidateOptionDef* FindOption(const std::string& arg, std::string& value, bool& hasInline)
{
    std::string name = arg;
    size_t eq = arg.find('=');
    hasInline = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
    if (hasInline)
    {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
    }
    for (const CValidateOptionDef& option : OPTIONS)
        if ((option.shortName && name == option.shortName) || name == option.longName)
            return &option;
    return nullptr;
}

// The reports are written after every module has been validated: one that
// names a module or the other report would destroy what it describes.
bool CheckOutputs(const CValidateOptions& options, std::string& error)
{
    const std::pair<const char*, const std::string*> outputs[] = {{"--json", &options.jsonFile},
                                                                  {"--junit", &options.junitFile}};
    for (const auto& output : outputs)
    {
        const std::string& file = *output.second;
        if (file.empty() || file == "-")
            continue;
        for (const std::string& module : options.modules)
            if (SameFile(file, module))
            {
                error = std::string("option '") + output.first + "' names the module '" + module +
                        "', which the report would overwrite";
                return false;
            }
        std::vector<std::string> inputs = options.answers;
        inputs.insert(inputs.end(), options.companions.begin(), options.companions.end());
        if (!options.configFile.empty())
            inputs.push_back(options.configFile);
        for (const std::string& input : inputs)
            if (SameFile(file, input))
            {
                error = std::string("option '") + output.first + "' names the input '" + input +
                        "', which the report would overwrite";
                return false;
            }
    }
    const std::string& json = options.jsonFile;
    if (!json.empty() && json != "-" && !options.junitFile.empty() && SameFile(json, options.junitFile))
    {
        error = "options '--json' and '--junit' name the same file '" + options.junitFile + "'";
        return false;
    }
    return true;
}

} // namespace

bool CValidateOptions::Chooses(const std::string& name) const
{
    return (includes.empty() || Matches(includes, name)) && !Matches(excludes, name) &&
           std::find(skips.begin(), skips.end(), name) == skips.end();
}

bool ParseValidateOptions(int argc, char** argv, CValidateOptions& options, std::string& error)
{
    std::set<const CValidateOptionDef*> given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        if (arg == "--" && !optionsEnded)
        {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            options.modules.push_back(arg);
            continue;
        }
        std::string value;
        bool hasInline;
        const CValidateOptionDef* option = FindOption(arg, value, hasInline);
        if (!option)
        {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (option->flag)
        {
            if (hasInline)
            {
                error = std::string("option '") + option->longName + "' takes no value";
                return false;
            }
            options.*(option->flag) = true;
            continue;
        }
        if (!option->repeatable && !given.insert(option).second)
        {
            error = std::string("option '") + option->longName + "' is given more than once";
            return false;
        }
        if (!hasInline)
        {
            if (i + 1 >= argc)
            {
                error = std::string("option '") + option->longName + "' needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (option->text && value.empty())
        {
            error = std::string("option '") + option->longName + "' needs a value, not an empty text";
            return false;
        }
        if (!option->apply(value, options, error))
            return false;
    }
    if (options.modules.empty() && !options.help && !options.list)
    {
        error = "validate needs at least one module file";
        return false;
    }
    return CheckOutputs(options, error);
}
