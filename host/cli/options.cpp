#include "options.h"

#include <functional>

#include "numparse.h"

namespace
{

struct COptionDef
{
    const char* shortName;
    const char* longName;
    bool takesValue;
    // Applies the option; false (with error set) when its value is bad.
    std::function<bool(CHostOptions&, const std::string&, std::string&)> apply;
};

bool SetFlag(bool CHostOptions::*flag, CHostOptions& o)
{
    o.*flag = true;
    return true;
}

const std::vector<COptionDef>& OptionDefs()
{
    static const std::vector<COptionDef> defs = {
        {"-h", "--help", false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::help, o); }},
        {"-m", "--modules", true, [](CHostOptions& o, const std::string& v, std::string&) {
             o.modulePaths.push_back(v);
             return true;
         }},
        {"-c", "--config", true, [](CHostOptions& o, const std::string& v, std::string&) {
             o.configFile = v;
             return true;
         }},
        {"-p", "--plugin", true, [](CHostOptions& o, const std::string& v, std::string&) {
             o.pluginName = v;
             return true;
         }},
        {"-o", "--render", true, [](CHostOptions& o, const std::string& v, std::string&) {
             o.renderFile = v;
             return true;
         }},
        {nullptr, "--size", true, [](CHostOptions& o, const std::string& v, std::string& error) {
             if (ParseSize(v, o.width, o.height))
                 return true;
             error = "bad size '" + v + "' (expected WxH, each 1 to 16384, e.g. 1024x768)";
             return false;
         }},
        {nullptr, "--camera", true, [](CHostOptions& o, const std::string& v, std::string& error) {
             o.hasCamera = ParseCamera(v, o.camera);
             if (o.hasCamera)
                 return true;
             error = "bad camera '" + v + "' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)";
             return false;
         }},
        {nullptr, "--gl-trace", false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::glTrace, o); }},
        {nullptr, "--key", true, [](CHostOptions& o, const std::string& v, std::string& error) {
             size_t eq = v.find('=');
             if (eq == std::string::npos || eq == 0)
             {
                 error = "bad key '" + v + "' (expected NAME=VALUE, e.g. basepath=/maps/)";
                 return false;
             }
             o.keys[v.substr(0, eq)] = v.substr(eq + 1);
             return true;
         }},
        {nullptr, "--file-types", false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::fileTypes, o); }},
        {"-q", "--quiet", false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::quiet, o); }},
        {"-v", "--verbose", false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::verbose, o); }},
        {nullptr, "--keep-loaded", false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::keepLoaded, o); }},
        {nullptr, "--version", false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::version, o); }},
    };
    return defs;
}

// Finds the option an argument names; a long option may carry its value
// after '='.
const COptionDef* FindOption(const std::string& arg, std::string& inlineValue, bool& hasInline)
{
    std::string name = arg;
    hasInline = false;
    size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos)
    {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
        hasInline = true;
    }
    for (const COptionDef& option : OptionDefs())
        if ((option.shortName && name == option.shortName) || name == option.longName)
            return &option;
    return nullptr;
}

bool ParseDimension(const std::string& text, int& value)
{
    // Digits only: strtoll would also take leading blanks and a sign.
    int64_t v;
    if (text.empty() || text[0] < '0' || text[0] > '9' || !ParseInt(text, 1, 16384, v))
        return false;
    value = (int)v;
    return true;
}

bool IsActionWord(const std::string& word)
{
    EHostAction kind;
    return FindAction(word, kind);
}

// Reads one action and its argument from argv, advancing i past them.
bool ParseAction(int argc, char** argv, int& i, CHostOptions& options, std::string& error)
{
    CHostAction action = {ACTION_LOAD, false, ""};
    std::string word = argv[i];
    if (!FindAction(word, action.kind))
    {
        error = "unknown action '" + word + "'";
        return false;
    }
    if (action.kind == ACTION_COMMAND || action.kind == ACTION_ANSWER)
    {
        if (i + 1 >= argc)
        {
            error = action.kind == ACTION_COMMAND ? "action 'command' needs the command's text"
                                                  : "action 'answer' needs a file, or 'cancel'";
            return false;
        }
        action.hasArgument = true;
        action.argument = argv[++i];
    }
    else if (action.kind == ACTION_LOAD && i + 1 < argc && !IsActionWord(argv[i + 1]) && argv[i + 1][0] != '-')
    {
        action.hasArgument = true;
        action.argument = argv[++i];
    }
    options.actions.push_back(action);
    return true;
}

} // namespace

bool ParseSize(const std::string& text, int& width, int& height)
{
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    int w, h;
    if (!ParseDimension(text.substr(0, x), w) || !ParseDimension(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

bool ParseCamera(const std::string& text, CCameraPose& pose)
{
    float values[5];
    size_t start = 0;
    for (int n = 0; n < 5; n++)
    {
        size_t comma = text.find(',', start);
        bool last = n == 4;
        if ((comma == std::string::npos) != last)
            return false;
        std::string field = text.substr(start, last ? std::string::npos : comma - start);
        if (!ParseFloat(field, values[n]))
            return false;
        start = comma + 1;
    }
    pose.origin[0] = values[0];
    pose.origin[1] = values[1];
    pose.origin[2] = values[2];
    pose.yaw = values[3];
    pose.pitch = values[4];
    return true;
}

bool ParseOptions(int argc, char** argv, CHostOptions& options, std::string& error)
{
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-')
        {
            if (!ParseAction(argc, argv, i, options, error))
                return false;
            continue;
        }
        std::string value;
        bool hasInline;
        const COptionDef* option = FindOption(arg, value, hasInline);
        if (!option)
        {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (option->takesValue && !hasInline)
        {
            if (i + 1 >= argc)
            {
                error = std::string("option '") + option->longName + "' needs a value";
                return false;
            }
            value = argv[++i];
        }
        else if (!option->takesValue && hasInline)
        {
            error = std::string("option '") + option->longName + "' takes no value";
            return false;
        }
        if (!option->apply(options, value, error))
            return false;
    }
    return true;
}
