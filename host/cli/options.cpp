/*
 * Parses the command line into a CHostOptions. ParseOptions walks argv once: words starting with
 * '-' are looked up in the OptionDefs table, whose lambdas check and store the values, and other
 * words go to ParseAction, which appends to options.actions in the order given. The shared index
 * moves past each value taken from the next word. The first error ends the walk with a message,
 * and whatever was stored before it stays in options.
 */
#include "options.h"

#include <string.h>
#include <sys/stat.h>

#include <functional>
#include <set>

#include "gl/scene.h"
#include "numparse.h"

namespace
{

// One row of the option table. shortName may be null, but longName is compared and quoted without
// a null test, so each row needs one.
struct COptionDef
{
    const char* shortName;
    const char* longName;
    bool takesValue;
    // Whether it may be given more than once (each adds to a list).
    bool repeatable;
    // Applies the option; false (with error set) when its value is bad.
    std::function<bool(CHostOptions&, const std::string&, std::string&)> apply;
};

// Numbers on the command line are written in plain decimal: strtoll and
// strtof would also take leading blanks, and strtof hexadecimal, "inf" and
// "nan". The sizes take digits only, the camera a sign, a point and an
// exponent too.
bool IsPlainDecimal(const std::string& text, const char* allowed)
{
    // Only the characters are tested, not their order: "1-2" passes the camera's set, so the
    // number parser must still judge the form.
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// Takes a pointer to the member, so that plain switches can share one setter; giving a switch
// twice changes nothing.
bool SetFlag(bool CHostOptions::*flag, CHostOptions& o)
{
    o.*flag = true;
    return true;
}

// An empty folder, file or plugin name is what an unset shell variable
// gives: "-m ''" would scan the root of the file system.
bool SetText(std::string& field, const std::string& v, const char* option, std::string& error)
{
    if (v.empty())
    {
        error = std::string("option '") + option + "' needs a value, not an empty text";
        return false;
    }
    field = v;
    return true;
}

const std::vector<COptionDef>& OptionDefs()
{
    // Built once, on the first call, and not changed afterwards. FindOption returns pointers into
    // it, and ParseOptions compares those pointers to spot repeats, so the entries must not move.
    static const std::vector<COptionDef> defs = {
        {"-h", "--help", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::help, o); }},
        {"-m", "--modules", true, true, [](CHostOptions& o, const std::string& v, std::string& error) {
             // Goes through a local text so that a refused value adds nothing to the list.
             std::string folder;
             if (!SetText(folder, v, "--modules", error))
                 return false;
             o.modulePaths.push_back(folder);
             return true;
         }},
        {"-c", "--config", true, false, [](CHostOptions& o, const std::string& v, std::string& error) {
             return SetText(o.configFile, v, "--config", error);
         }},
        {"-p", "--plugin", true, false, [](CHostOptions& o, const std::string& v, std::string& error) {
             return SetText(o.pluginName, v, "--plugin", error);
         }},
        {"-o", "--render", true, false, [](CHostOptions& o, const std::string& v, std::string& error) {
             return SetText(o.renderFile, v, "--render", error);
         }},
        {nullptr, "--size", true, false, [](CHostOptions& o, const std::string& v, std::string& error) {
             if (ParseSize(v, o.width, o.height))
                 return true;
             error = "bad size '" + v + "' (expected WxH, each 1 to 16384, e.g. 1024x768)";
             return false;
         }},
        {nullptr, "--camera", true, false, [](CHostOptions& o, const std::string& v, std::string& error) {
             if (ParseCameraOption(v, o.hasCamera, o.camera, o.cameraPreset))
                 return true;
             // A text with a comma or a digit was meant as a pose.
             bool pose = v.find_first_of(",0123456789") != std::string::npos;
             // "topp" has neither a comma nor a digit and is answered with the preset names; "1,2"
             // gets the example of a pose.
             error = "bad camera '" + v + (pose ? "' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)"
                                                : "' (expected top, front, side or perspective, or X,Y,Z,YAW,PITCH)");
             return false;
         }},
        {nullptr, "--allow-empty", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::allowEmpty, o); }},
        {nullptr, "--no-marks", false, false, [](CHostOptions& o, const std::string&, std::string&) {
             // This switch clears its field, so SetFlag does not serve it.
             o.marks = false;
             return true;
         }},
        {nullptr, "--mark", true, false, [](CHostOptions& o, const std::string& v, std::string& error) {
             int64_t n;
             // The digits-only test also turns away "-1" and "+5". The upper bound keeps the cast
             // exact even where long has 32 bits.
             if (IsPlainDecimal(v, "0123456789") && ParseInt(v, 0, INT32_MAX, n))
             {
                 o.mark = (long)n;
                 return true;
             }
             error = "bad mark '" + v + "' (expected a vertex number from 0, e.g. 250)";
             return false;
         }},
        {nullptr, "--compare", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::compare, o); }},
        {nullptr, "--gl-trace", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::glTrace, o); }},
        {nullptr, "--key", true, true, [](CHostOptions& o, const std::string& v, std::string& error) {
             size_t eq = v.find('=');
             // A '=' at the very start would leave the name empty.
             if (eq == std::string::npos || eq == 0)
             {
                 error = "bad key '" + v + "' (expected NAME=VALUE, e.g. basepath=/maps/)";
                 return false;
             }
             // Split at the first '=': "a=b=c" sets a to "b=c". The value may be empty, and a name
             // given again replaces its earlier value.
             o.keys[v.substr(0, eq)] = v.substr(eq + 1);
             return true;
         }},
        {nullptr, "--file-types", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::fileTypes, o); }},
        {"-q", "--quiet", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::quiet, o); }},
        {"-v", "--verbose", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::verbose, o); }},
        {nullptr, "--keep-loaded", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::keepLoaded, o); }},
        {nullptr, "--allow-untrusted-modules", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::allowUntrustedModules, o); }},
        {nullptr, "--version", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::version, o); }},
        {nullptr, "--watch", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::watch, o); }},
        {nullptr, "--fps", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::fps, o); }},
        {nullptr, "--reload", false, false, [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::reload, o); }},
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
    // Only long options are split, and at the first '=', so "--key=a=b" yields the value "a=b".
    // "-m=dir" is looked up whole and matches nothing.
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
    int64_t v;
    if (!IsPlainDecimal(text, "0123456789") || !ParseInt(text, 1, 16384, v))
        return false;
    value = (int)v;
    return true;
}

// A camera coordinate within the scene's limit, or an angle of at most a
// full turn either way.
bool ParseCameraValue(const std::string& text, float limit, float& value)
{
    // Both ends of the range are allowed: with a limit of 360, "-360" passes and "360.5" does not.
    return IsPlainDecimal(text, "0123456789+-.eE") && ParseFloat(text, value) && value >= -limit && value <= limit;
}

// The words that start vekhost's subcommands, which must come first.
bool IsSubcommand(const std::string& word)
{
    return word == "view" || word == "validate" || word == "new-plugin";
}

bool IsExistingFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Picks the most helpful message for a word that is no action. Subcommands are tested first, so
// "view" gets the subcommand advice even when a file of that name exists.
std::string UnknownAction(const std::string& word)
{
    if (IsSubcommand(word))
        return "'" + word + "' is a subcommand and comes first, before the options: vekhost " + word + " ...";
    if (IsExistingFile(word))
        return "unknown action '" + word + "'; to load the file, write 'load " + word + "'";
    return "unknown action '" + word + "'";
}

// Reads one action and its argument from argv, advancing i past them; after
// "--" an optional argument may start with '-'.
bool ParseAction(int argc, char** argv, int& i, bool optionsEnded, CHostOptions& options, std::string& error)
{
    std::string word = argv[i];
    const CActionDef* def = FindAction(word);
    if (!def)
    {
        error = UnknownAction(word);
        return false;
    }
    CHostAction action = {def->kind, false, ""};
    bool hasNext = i + 1 < argc;
    // An optional argument may be absent, so only a required one makes the end of the command line
    // an error.
    if (def->argument == ARGUMENT_REQUIRED && !hasNext)
    {
        error = def->missing;
        return false;
    }
    // A required argument takes whatever follows: "command draw" dispatches the text "draw". An
    // optional one yields to an action word, so "load draw" is two actions; after "--", "load -x"
    // takes -x as its file.
    if (def->argument == ARGUMENT_REQUIRED ||
        (def->argument == ARGUMENT_OPTIONAL && hasNext && !FindAction(argv[i + 1]) &&
         (optionsEnded || argv[i + 1][0] != '-')))
    {
        action.hasArgument = true;
        // Leaves i on the argument; the loop in ParseOptions then steps past it.
        action.argument = argv[++i];
    }
    options.actions.push_back(action);
    return true;
}

} // namespace

bool ParseSize(const std::string& text, int& width, int& height)
{
    // A second 'x' ends up in the height, where the digits-only test refuses it.
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Parsed into locals, so a bad height does not leave a new width behind.
    int w, h;
    if (!ParseDimension(text.substr(0, x), w) || !ParseDimension(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

bool ParseCamera(const std::string& text, CCameraPose& pose)
{
    // Collected here first, so that pose is untouched unless all five fields are good.
    float values[5];
    size_t start = 0;
    for (int n = 0; n < 5; n++)
    {
        size_t comma = text.find(',', start);
        bool last = n == 4;
        // The first four fields must end at a comma and the fifth must not. Four fields fail at n
        // = 3, where no comma is left; six fail at n = 4, where one still is.
        if ((comma == std::string::npos) != last)
            return false;
        std::string field = text.substr(start, last ? std::string::npos : comma - start);
        // The first three fields are coordinates, the last two are angles in degrees.
        if (!ParseCameraValue(field, n < 3 ? SCENE_LIMIT : 360.0f, values[n]))
            return false;
        // After the last field comma is npos and this wraps to 0, but the loop ends before start
        // is used again.
        start = comma + 1;
    }
    pose.origin[0] = values[0];
    pose.origin[1] = values[1];
    pose.origin[2] = values[2];
    pose.yaw = values[3];
    pose.pitch = values[4];
    return true;
}

bool CheckPictureName(const std::string& path, std::string& error)
{
    // Case is ignored, so "A.PNG" passes; a bare ".png" is too short to count as a name.
    if (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0)
        return true;
    error = "'" + path + "' does not end in .png: -o writes PNG pictures only";
    return false;
}

bool ParseCameraOption(const std::string& text, bool& hasPose, CCameraPose& pose, EViewKind& preset)
{
    // Preset names are tried first; choosing one drops any pose set before.
    if (const CViewDef* view = ViewByPreset(text.c_str()))
    {
        preset = view->kind;
        hasPose = false;
        return true;
    }
    // A pose belongs to the 3D view. When the text does not parse, hasPose becomes false and
    // doubles as the result.
    preset = VIEW_3D;
    hasPose = ParseCamera(text, pose);
    return hasPose;
}

bool ParseOptions(int argc, char** argv, CHostOptions& options, std::string& error)
{
    // Holds the single-use options that were seen, by their place in the table.
    std::set<const COptionDef*> given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        // Only the first "--" ends the options; a second one is read as an action word and refused
        // as unknown.
        if (arg == "--" && !optionsEnded)
        {
            optionsEnded = true;
            continue;
        }
        // An empty word or a lone "-" is too short for an option and is treated as an action.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            if (!ParseAction(argc, argv, i, optionsEnded, options, error))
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
        // insert reports false for an entry already present. The short and long names share one
        // entry, so "-p a --plugin b" is refused too. Switches never reach the insert and may be
        // repeated.
        if (option->takesValue && !option->repeatable && !given.insert(option).second)
        {
            error = std::string("option '") + option->longName + "' is given more than once";
            return false;
        }
        if (option->takesValue && !hasInline)
        {
            if (i + 1 >= argc)
            {
                error = std::string("option '") + option->longName + "' needs a value";
                return false;
            }
            // The next word is taken whatever it looks like: "-c -q" names a configuration file
            // "-q" and does not switch on quiet.
            value = argv[++i];
        }
        else if (!option->takesValue && hasInline)
        {
            error = std::string("option '") + option->longName + "' takes no value";
            return false;
        }
        // The value is stored only here, after the checks on its presence; a switch gets an empty
        // text, which its lambda ignores.
        if (!option->apply(options, value, error))
            return false;
    }
    return true;
}
