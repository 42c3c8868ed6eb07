#include "validateoptions.h"

#include "numparse.h"

namespace
{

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

bool Matches(const std::vector<std::regex>& patterns, const std::string& name)
{
    for (const std::regex& pattern : patterns)
        if (std::regex_search(name, pattern))
            return true;
    return false;
}

// Applies an option that takes a value.
bool ApplyValue(const std::string& name, const std::string& value, CValidateOptions& options, std::string& error)
{
    if (name == "--timeout")
    {
        int64_t seconds;
        if (value.empty() || value[0] < '0' || value[0] > '9' || !ParseInt(value, 1, 3600, seconds))
        {
            error = "bad timeout '" + value + "' (expected whole seconds, 1 to 3600)";
            return false;
        }
        options.timeoutSeconds = (int)seconds;
        return true;
    }
    if (name == "--include")
        return AddPattern(options.includes, value, error);
    if (name == "--exclude")
        return AddPattern(options.excludes, value, error);
    options.jsonFile = value;
    return true;
}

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
    return nullptr;
}

bool TakesValue(const std::string& name)
{
    return name == "--timeout" || name == "--include" || name == "--exclude" || name == "--json";
}

} // namespace

bool CValidateOptions::Chooses(const std::string& name) const
{
    return (includes.empty() || Matches(includes, name)) && !Matches(excludes, name);
}

bool ParseValidateOptions(int argc, char** argv, CValidateOptions& options, std::string& error)
{
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-')
        {
            options.modules.push_back(arg);
            continue;
        }
        std::string name = arg, value;
        size_t eq = arg.find('=');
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
            value = argv[++i];
        }
        if (!ApplyValue(name, value, options, error))
            return false;
    }
    if (options.modules.empty() && !options.help && !options.list)
    {
        error = "validate needs at least one module file";
        return false;
    }
    return true;
}
