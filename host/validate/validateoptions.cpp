/*
 * Turns the arguments after "validate" into a CValidateOptions and decides from it which checks
 * run. ParseValidateOptions walks the arguments once, sorting each into a module name, a switch or
 * an option with a value, and stops at the first one it cannot accept. The helpers test a value
 * before storing it and put a one-line reason in the error string when they refuse it. Chooses is
 * asked later, once per check, and combines the stored patterns and skipped names.
 */
#include "validateoptions.h"

#include <algorithm>

#include "checkdef.h"
#include "numparse.h"

namespace
{

// Compiles the pattern once, here, and turns the exception the regex constructor throws on bad
// syntax into the false-with-reason result used by the other helpers.
bool AddPattern(std::vector<std::regex>& patterns, const std::string& text, std::string& error)
{
    try
    {
        patterns.emplace_back(text, std::regex::extended);
    }
    catch (const std::regex_error&)
    {
        error = "bad regular expression '" + text + "'";
        return false;
    }
    return true;
}

// Searches anywhere in the name, so the pattern "gl" matches every name containing it; matching a
// whole name takes ^ and $. An empty list matches nothing.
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
    // The first character must be a digit, so "-1", "+5" and " 5" are refused before ParseInt sees
    // them. On failure the caller's number keeps its default.
    if (value.empty() || value[0] < '0' || value[0] > '9' || !ParseInt(value, low, high, parsed))
    {
        error = std::string("bad ") + what + " '" + value + "' (expected " + unit + ", " + std::to_string(low) +
                " to " + std::to_string(high) + ")";
        return false;
    }
    number = (int)parsed;
    return true;
}

// Wants the exact name, unlike the patterns, and refuses an unknown one, so a misspelt name stops
// the run instead of leaving the check in unnoticed.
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

// Applies an option that takes a value.
bool ApplyValue(const std::string& name, const std::string& value, CValidateOptions& options, std::string& error)
{
    if (name == "--timeout")
        return ParseCount(value, 1, 3600, "timeout", "whole seconds", options.timeoutSeconds, error);
    if (name == "-j" || name == "--jobs")
        return ParseCount(value, 1, 64, "job count", "a whole number", options.jobs, error);
    if (name == "--slow")
        return ParseCount(value, 1, 3600000, "slow limit", "whole milliseconds", options.slowMs, error);
    if (name == "--repeat")
        return ParseCount(value, 1, 1000, "repeat count", "a whole number", options.repeat, error);
    if (name == "--seed")
    {
        int64_t seed;
        if (value.empty() || value[0] < '0' || value[0] > '9' || !ParseInt(value, 0, INT64_MAX, seed))
        {
            error = "bad seed '" + value + "' (expected a whole number, 0 or more)";
            return false;
        }
        options.seed = (uint64_t)seed;
        // Needed because a seed of 0 is valid and looks the same as the field's default.
        options.hasSeed = true;
        return true;
    }
    if (name == "--skip")
        return AddSkip(options.skips, value, error);
    if (name == "--junit")
    {
        options.junitFile = value;
        return true;
    }
    if (name == "--include")
        return AddPattern(options.includes, value, error);
    if (name == "--exclude")
        return AddPattern(options.excludes, value, error);
    // Only --json is left by now. An option added to TakesValue without a branch above would end
    // up here and overwrite the JSON file name.
    options.jsonFile = value;
    return true;
}

// Gives the field the switch sets, or null when the name is no switch, which sends the caller on
// to the options with values.
bool* Flag(const std::string& name, CValidateOptions& options)
{
    if (name == "-h" || name == "--help")
        return &options.help;
    if (name == "--list")
        return &options.list;
    if (name == "--in-process")
        return &options.inProcess;
    if (name == "--only-failed")
        return &options.onlyFailed;
    if (name == "--strict")
        return &options.strict;
    if (name == "--sanitize")
        return &options.sanitize;
    return nullptr;
}

bool TakesValue(const std::string& name)
{
    for (const char* option : {"--timeout", "--include", "--exclude", "--json", "--junit", "--skip", "--slow", "--seed", "--repeat", "-j",
                               "--jobs"})
        if (name == option)
            return true;
    return false;
}

} // namespace

// Without --include every check is a candidate; --exclude and --skip then win over it. With
// --include gl --exclude leak, a name containing both words is not chosen.
bool CValidateOptions::Chooses(const std::string& name) const
{
    return (includes.empty() || Matches(includes, name)) && !Matches(excludes, name) &&
           std::find(skips.begin(), skips.end(), name) == skips.end();
}

bool ParseValidateOptions(int argc, char** argv, CValidateOptions& options, std::string& error)
{
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        // A lone "-" and an empty argument count as module names too.
        if (arg.size() < 2 || arg[0] != '-')
        {
            options.modules.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        size_t eq = arg.find('=');
        // Only long options are split, at the first "=": "--seed=7" gives "--seed" and "7", and
        // "--include=a=b" keeps "a=b" as its value. "-j=4" stays whole and is reported as unknown.
        bool hasInline = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
        if (hasInline)
        {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (bool* flag = Flag(name, options))
        {
            if (hasInline)
            {
                error = "option '" + name + "' takes no value";
                return false;
            }
            *flag = true;
            continue;
        }
        if (!TakesValue(name))
        {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (!hasInline)
        {
            if (i + 1 >= argc)
            {
                error = "option '" + name + "' needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, which lets "--json -" work, and
            // moves the index on so it is not read again as a module.
            value = argv[++i];
        }
        if (!ApplyValue(name, value, options, error))
            return false;
    }
    // Tested after the loop, so --help and --list need no module wherever they stand, while a bad
    // argument beside them is still an error.
    if (options.modules.empty() && !options.help && !options.list)
    {
        error = "validate needs at least one module file";
        return false;
    }
    return true;
}
