/*
 * Turns the arguments of "validate" into a CValidateOptions, or stops at the first bad one with a
 * reason in error. ParseValidateOptions walks argv, collects module names itself and gives options
 * to ReadOption along with the row table, whose functions store a value through the helpers here.
 * Those helpers share one contract: true with the field filled, or false with error set. The
 * output paths are compared with modules and inputs only after the whole line is read, since
 * options and modules may come in any order. Chooses later applies the collected patterns and
 * skips to a check's name.
 */
#include "validateoptions.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>

#include <algorithm>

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
        // The regex is built in place, so an expression that throws leaves the list as it was. The
        // __polynomial flag is an extension of libstdc++, not standard C++.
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
    // The size test comes first and short-circuits: a pattern it objects to never reaches the
    // regex constructor.
    if (problem.empty() && Compiled(patterns, text))
        return true;
    // An expression of 60 characters is quoted whole; one of 200 becomes its first 60 and "...".
    std::string quoted = text.size() > QUOTED_PATTERN ? text.substr(0, QUOTED_PATTERN) + "..." : text;
    // Only a size problem adds a reason in parentheses; an expression the regex constructor
    // refused is just quoted.
    error = "bad regular expression '" + quoted + "'" + (problem.empty() ? "" : " (" + problem + ")");
    return false;
}

// The search finds a match anywhere in the name, so "leaks" matches "module.leaks" and a
// whole-name match needs ^ and $. An empty list matches nothing, which suits the excludes as they
// are but makes Chooses test for empty includes separately.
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
    // The first character must be a digit, which turns away "+5", "-3" and " 5" before ParseInt
    // sees them.
    if (value.empty() || value[0] < '0' || value[0] > '9' || !ParseInt(value, low, high, parsed))
    {
        // For example "--jobs 65" gives "bad job count '65' (expected a whole number, 1 to 64)".
        // The field behind number keeps its earlier value.
        error = std::string("bad ") + what + " '" + value + "' (expected " + unit + ", " + std::to_string(low) +
                " to " + std::to_string(high) + ")";
        return false;
    }
    // Both bounds are ints, so a number between them fits the narrower type.
    number = (int)parsed;
    return true;
}

bool AddSkip(std::vector<std::string>& skips, const std::string& name, std::string& error)
{
    // The name is looked up among the known checks, so a misspelt one is a usage error instead of
    // a skip that silently has no effect. The comparison is exact: no pattern and no part of a
    // name will do.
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
    // The upper bound is INT64_MAX, not UINT64_MAX, because the number is parsed as signed; with 0
    // as the lower bound the cast below never meets a negative value.
    if (value.empty() || value[0] < '0' || value[0] > '9' || !ParseInt(value, 0, INT64_MAX, seed))
    {
        error = "bad seed '" + value + "' (expected a whole number, 0 or more)";
        return false;
    }
    options.seed = (uint64_t)seed;
    // Zero is a valid seed, so a separate flag has to tell "--seed 0" from no seed given.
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
    // Each name is copied at once, since a later readdir may overwrite the entry it returned.
    while (const struct dirent* entry = readdir(dir))
        names.push_back(entry->d_name);
    closedir(dir);
    // readdir gives the names in no particular order; sorting makes the order of answers
    // repeatable. It compares characters, so "10.dat" comes before "2.dat".
    std::sort(names.begin(), names.end());
    // The list may already hold files from --answer, so an unusable folder is recognised by the
    // list not growing, not by its being empty.
    size_t before = options.answers.size();
    for (const std::string& name : names)
    {
        // Both "samples" and "samples/" give "samples/a.dat". The folder must not be empty here,
        // as back() is undefined on an empty string.
        std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        // Entries that are not openable files, such as "." and "..", are passed over without an
        // error.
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

// A text value may not be empty: an unset shell variable gives one, and
// "--json ''" would write no report at all.
bool SetText(std::string& field, const std::string& value, const char* option, std::string& error)
{
    if (value.empty())
    {
        error = std::string("option '") + option + "' needs a value, not an empty text";
        return false;
    }
    field = value;
    return true;
}

bool AddText(std::vector<std::string>& list, const std::string& value, const char* option, std::string& error)
{
    // The value goes through a local first, so a refused one never enters the list.
    std::string text;
    if (!SetText(text, value, option, error))
        return false;
    list.push_back(text);
    return true;
}

bool AddTextPattern(std::vector<std::regex>& patterns, const std::string& value, const char* option, std::string& error)
{
    std::string text;
    // The empty test runs before AddPattern, so an empty value is reported under the option's name
    // and not as a bad expression.
    return SetText(text, value, option, error) && AddPattern(patterns, text, error);
}

} // namespace

// The rows are built on the first call and live until the program ends, so pointers to them, as
// the parser keeps, stay valid. Rows without a value name in their help ignore the text argument;
// their functions return the result of the assignment, which is true and so also means success.
// The bool after the help texts is true in the rows whose help says "repeatable".
const std::vector<CValidateOption>& ValidateOptionTable()
{
    using O = CValidateOptions;
    using S = const std::string;
    // The rows in the order --help lists them.
    static const std::vector<CValidateOption> rows = {
        {nullptr,
         "--list",
         {{nullptr, "the checks, with what each one looks at\n"}, {}},
         false,
         0,
         [](O& o, S&, std::string&) { return o.list = true; }},
        {nullptr,
         "--timeout",
         {{"SECONDS",
           "time limit of each check (default 10); module.rounds,\n"
           "module.leaks and commands.sequences get it for each\n"
           "round\n"},
          {}},
         false,
         0,
         [](O& o, S& v, std::string& e) {
             // Zero is refused, so there is no way to ask for "no limit" here; the most is one
             // hour.
             return ParseCount(v, 1, 3600, "timeout", "whole seconds", o.timeoutSeconds, e);
         }},
        {"-j",
         "--jobs",
         {{"N",
           "run N checks at once (default 1); the report keeps\n"
           "their order\n"},
          {}},
         false,
         0,
         [](O& o, S& v, std::string& e) { return ParseCount(v, 1, 64, "job count", "a whole number", o.jobs, e); }},
        {nullptr,
         "--slow",
         {{"MS",
           "warn of VEKPlug_Init or a command that takes longer\n"
           "(default 100)\n"},
          {}},
         false,
         0,
         [](O& o, S& v, std::string& e) {
             // The upper bound is again one hour, this time in milliseconds.
             return ParseCount(v, 1, 3600000, "slow limit", "whole milliseconds", o.slowMs, e);
         }},
        {nullptr,
         "--seed",
         {{"N",
           "the first random sequence's seed (default: a fresh\n"
           "one, printed first and written to the JSON)\n"},
          {}},
         false,
         0,
         [](O& o, S& v, std::string& e) { return SetSeed(v, o, e); }},
        {nullptr,
         "--repeat",
         {{"N", "random sequences of commands to run (default 4)\n"}, {}},
         false,
         0,
         [](O& o, S& v, std::string& e) {
             return ParseCount(v, 1, 1000, "repeat count", "a whole number", o.repeat, e);
         }},
        {nullptr,
         "--strict",
         {{nullptr, "warnings fail the run as failures do\n"}, {}},
         false,
         0,
         [](O& o, S&, std::string&) { return o.strict = true; }},
        {nullptr,
         "--sanitize",
         {{nullptr,
           "run the checks under the compiler's AddressSanitizer\n"
           "runtime, for a module built with -fsanitize=address:\n"
           "a memory error fails the check, naming the module's\n"
           "first frame, and its whole report is kept in\n"
           "MODULE.CHECK.asan.txt in the working folder\n"},
          {}},
         false,
         0,
         [](O& o, S&, std::string&) { return o.sanitize = true; }},
        {nullptr,
         "--in-process",
         {{nullptr,
           "run the checks in this process, one after the other,\n"
           "without time limits (to run under a debugger)\n"},
          {}},
         false,
         0,
         [](O& o, S&, std::string&) { return o.inProcess = true; }},
        {nullptr,
         "--only-failed",
         {{nullptr,
           "show only the failed and warned checks (the closing\n"
           "line still counts them all)\n"},
          {}},
         false,
         0,
         [](O& o, S&, std::string&) { return o.onlyFailed = true; }},
        {nullptr,
         "--include",
         {{"REGEX",
           "run only the checks whose name matches (extended\n"
           "regular expression, repeatable)\n"},
          {}},
         true,
         0,
         [](O& o, S& v, std::string& e) { return AddTextPattern(o.includes, v, "--include", e); }},
        {nullptr,
         "--exclude",
         {{"REGEX", "leave out the checks whose name matches (repeatable)\n"}, {}},
         true,
         0,
         [](O& o, S& v, std::string& e) { return AddTextPattern(o.excludes, v, "--exclude", e); }},
        {nullptr,
         "--skip",
         {{"NAME", "leave out the check of that exact name (repeatable)\n"}, {}},
         true,
         0,
         [](O& o, S& v, std::string& e) { return AddSkip(o.skips, v, e); }},
        {nullptr,
         "--json",
         {{"FILE",
           "also write the results as JSON to FILE; '-' writes\n"
           "them to standard output instead of the report:\n"
           "{\"version\": ..., \"seed\": N, \"modules\": [{\"module\": PATH,\n"
           "\"checks\": [{\"name\": ..., \"status\": \"pass\"|\"fail\"|\"warn\"|\n"
           "\"skip\", \"message\": ..., \"seconds\": ...}]}]}; a failed\n"
           "check also has \"reason\": \"check\"|\"crash\"|\"timeout\"\n"},
          {}},
         false,
         0,
         [](O& o, S& v, std::string& e) { return SetText(o.jsonFile, v, "--json", e); }},
        {nullptr,
         "--junit",
         {{"FILE", "also write the results as JUnit XML to FILE, for CI\n"}, {}},
         false,
         0,
         [](O& o, S& v, std::string& e) { return SetText(o.junitFile, v, "--junit", e); }},
        {nullptr,
         "--answer",
         {{"FILE",
           "answer every file dialog the checks open with a copy\n"
           "of FILE (repeatable), after the dialog cancelled and\n"
           "before a file of garbage; give the plugin's own files\n"
           "so that its loading of them is driven too (default: a\n"
           "recording)\n"},
          {}},
         true,
         0,
         [](O& o, S& v, std::string& e) { return AddText(o.answers, v, "--answer", e); }},
        {nullptr,
         "--samples",
         {{"DIR", "the same with every regular file in DIR, by name\n"}, {}},
         false,
         0,
         [](O& o, S& v, std::string& e) {
             std::string folder;
             // SetText has to come first, because AddSamples reads the folder's last character.
             // The folder itself is not kept, only the files found in it.
             return SetText(folder, v, "--samples", e) && AddSamples(folder, o, e);
         }},
        {"-c",
         "--config",
         {{"FILE",
           "module configuration file (XML), as vekhost -c takes\n"
           "it, for a module that reads its section there\n"},
          {}},
         false,
         0,
         [](O& o, S& v, std::string& e) { return SetText(o.configFile, v, "--config", e); }},
        {"-m",
         "--modules",
         {{"FILE",
           "a module loaded beside the one under test, as vekhost\n"
           "-m FILE loads it (repeatable), e.g. one that provides\n"
           "an API the module requires\n"},
          {}},
         true,
         0,
         [](O& o, S& v, std::string& e) { return AddText(o.companions, v, "--modules", e); }},
        {"-h",
         "--help",
         {{nullptr, "this text\n"}, {}},
         false,
         0,
         [](O& o, S&, std::string&) { return o.help = true; }},
    };
    return rows;
}

namespace
{

// The reports are written after every module has been validated: one that
// names a module or the other report would destroy what it describes.
bool CheckOutputs(const CValidateOptions& options, std::string& error)
{
    // Each path is paired with its option's name so that one loop serves both and the message can
    // say which option is at fault.
    const std::pair<const char*, const std::string*> outputs[] = {{"--json", &options.jsonFile},
                                                                  {"--junit", &options.junitFile}};
    for (const auto& output : outputs)
    {
        const std::string& file = *output.second;
        if (file.empty() || file == "-")
            continue;
        // SameFile decides, not a comparison of the texts, because two different paths can lead to
        // one file.
        for (const std::string& module : options.modules)
            if (SameFile(file, module))
            {
                error = std::string("option '") + output.first + "' names the module '" + module +
                        "', which the report would overwrite";
                return false;
            }
        // The answers already include the files --samples found, so "--samples d --json d/a.dat"
        // is caught here although the user never typed that file as an input.
        std::vector<std::string> inputs = options.answers;
        inputs.insert(inputs.end(), options.companions.begin(), options.companions.end());
        // Without --config the path is empty and names no file, so it is left out of the
        // comparison.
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
    // A clash needs two real files: JSON sent to standard output, or either report not asked for,
    // ends the test before SameFile is called.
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
    // No --include means every name is a candidate; --exclude and --skip then win over it. With
    // --include '^commands\.' and --exclude sequences, "commands.sequences" passes the first test
    // but fails the second, while "module.leaks" already fails the first.
    return (includes.empty() || Matches(includes, name)) && !Matches(excludes, name) &&
           std::find(skips.begin(), skips.end(), name) == skips.end();
}

bool ParseValidateOptions(int argc, char** argv, CValidateOptions& options, std::string& error)
{
    static const COptionRules RULES = {true, true, false};
    // Kept across the whole loop, so ReadOption sees the same list for each option.
    std::vector<const CValidateOption*> given;
    bool optionsEnded = false;
    // argv[0] is the word "validate" itself, so reading starts at 1.
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        // Only the first "--" is a separator. In "-- -odd.so --" the modules are "-odd.so" and a
        // second one named "--".
        if (arg == "--" && !optionsEnded)
        {
            optionsEnded = true;
            continue;
        }
        // A lone "-" and an empty argument are too short to be options and are taken as module
        // names. Modules may stand between options, as this does not end the option part.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            options.modules.push_back(arg);
            continue;
        }
        // The loop steps over one argument per turn, so the separate value in "--timeout 3" has to
        // be stepped over through i.
        if (ReadOption(ValidateOptionTable(), RULES, argc, argv, i, given, options, error) != OPTION_TAKEN)
            return false;
    }
    // --help and --list do their work without a module, so only other runs need one.
    if (options.modules.empty() && !options.help && !options.list)
    {
        error = "validate needs at least one module file";
        return false;
    }
    return CheckOutputs(options, error);
}
