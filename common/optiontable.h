#ifndef VYR_OPTIONTABLE_H
#define VYR_OPTIONTABLE_H

#include <stddef.h>

#include <string>
#include <vector>

// A program's command-line options kept as one table: each row holds an
// option's names, the value it takes, where it may be given, its help and
// what it does with its value, so that the parser, --help (and the man page
// and completion made from it) and the tests all read the same rows.

// One way the help shows an option: the value's name ("DIR", "WxH"; null
// for a switch) and the description, its lines broken where the help
// breaks them.
struct COptionHelp
{
    const char* value;
    const char* text;
};

// How a program's parser treats what its table does not say.
struct COptionRules
{
    // "--name=VALUE" carries the value in the same word.
    bool inlineValues;
    // A value option given twice is a usage error (repeatable rows aside).
    bool onceEach;
    // An empty value is a usage error.
    bool nonEmptyValues;
};

// An option of a program whose parsed command line is a T.
template <typename T>
struct COption
{
    // "-m", or null.
    const char* shortName;
    // "--modules".
    const char* longName;
    // As the help shows it; a second form (its text not null) for an option
    // whose value can be of two kinds, such as a folder or a file.
    COptionHelp help[2];
    // Each use adds to a list: it may be given more than once.
    bool repeatable;
    // The program's own bits for where it may be given (a subcommand, say).
    unsigned scopes;
    // Takes the value ("" for a switch) into the options; false with the
    // usage error when the value is bad.
    bool (*apply)(T& options, const std::string& value, std::string& error);

    bool TakesValue() const { return help[0].value != nullptr; }
    // The name the messages use: the long one.
    const char* Name() const { return longName; }
};

// How the help lays the options out: descriptions start at column; a
// term too long for it is followed by its description on the next line at
// column, or, when overflowColumn is not 0, on the same line from there.
// With alignLongNames an option without a short name has its long name
// where the others' long names are ("      --size WxH").
struct COptionLayout
{
    size_t column;
    size_t overflowColumn;
    bool alignLongNames;
    // The fewest blanks between a term and its description on one line.
    size_t gap = 2;
};

// "  -m, --modules DIR", "      --size WxH": a term of the help.
// The words one after another, as a help text or an error message lists
// the values an option takes: "a, b or c" with between ", " and last " or ".
std::string JoinWords(const std::vector<std::string>& words, const char* between, const char* last);

std::string OptionTerm(const char* shortName, const char* longName, const char* value, const COptionLayout& layout);
// The help's entry for a term and its description.
std::string HelpEntry(const std::string& term, const char* text, const COptionLayout& layout);

// The help's entries for every row, in the table's order.
template <typename T>
std::string OptionHelp(const std::vector<COption<T>>& rows, const COptionLayout& layout)
{
    std::string help;
    for (const COption<T>& row : rows)
        for (const COptionHelp& form : row.help)
            if (form.text)
                help += HelpEntry(OptionTerm(row.shortName, row.longName, form.value, layout), form.text, layout);
    return help;
}

// The row an argument names, by its short or long name; with inline values,
// a long option's value may follow '=' in the same argument (hasInline).
template <typename T>
const COption<T>* FindOption(const std::vector<COption<T>>& rows, const std::string& arg, bool inlineValues,
                             std::string& inlineValue, bool& hasInline)
{
    std::string name = arg;
    hasInline = false;
    size_t eq = arg.find('=');
    if (inlineValues && arg.compare(0, 2, "--") == 0 && eq != std::string::npos)
    {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
        hasInline = true;
    }
    for (const COption<T>& row : rows)
        if ((row.shortName && name == row.shortName) || name == row.longName)
            return &row;
    return nullptr;
}

// What became of an option read from the command line.
enum EOptionRead
{
    OPTION_TAKEN,
    // Not an option, or not used as one (error says how).
    OPTION_MISUSED,
    // Its row refused the value (error says why).
    OPTION_VALUE_REFUSED
};

// Reads the option that argv[i] names, with its value, and applies it,
// leaving i on the last argument it took; given collects the rows used so
// far. The error: an unknown option, a value missing, empty, given to a
// switch or given twice, or one the row refuses.
template <typename T>
EOptionRead ReadOption(const std::vector<COption<T>>& rows, const COptionRules& rules, int argc, char** argv, int& i,
                       std::vector<const COption<T>*>& given, T& options, std::string& error)
{
    std::string arg = argv[i], value;
    bool hasInline;
    const COption<T>* row = FindOption(rows, arg, rules.inlineValues, value, hasInline);
    if (!row)
    {
        error = "unknown option '" + arg + "'";
        return OPTION_MISUSED;
    }
    bool again = false;
    for (const COption<T>* used : given)
        again = again || used == row;
    given.push_back(row);
    if (rules.onceEach && row->TakesValue() && !row->repeatable && again)
    {
        error = std::string("option '") + row->Name() + "' is given more than once";
        return OPTION_MISUSED;
    }
    if (row->TakesValue() && !hasInline)
    {
        if (i + 1 >= argc)
        {
            error = std::string("option '") + row->Name() + "' needs a value";
            return OPTION_MISUSED;
        }
        value = argv[++i];
    }
    else if (!row->TakesValue() && hasInline)
    {
        error = std::string("option '") + row->Name() + "' takes no value";
        return OPTION_MISUSED;
    }
    if (rules.nonEmptyValues && row->TakesValue() && value.empty())
    {
        error = std::string("option '") + row->Name() + "' needs a value, not an empty text";
        return OPTION_MISUSED;
    }
    return row->apply(options, value, error) ? OPTION_TAKEN : OPTION_VALUE_REFUSED;
}

// "'--watch', '--fps' and '--reload'": the rows' long names, quoted, of the
// rows whose scopes are exactly scopes.
template <typename T>
std::string OptionNamesIn(const std::vector<COption<T>>& rows, unsigned scopes)
{
    std::vector<std::string> names;
    for (const COption<T>& row : rows)
        if (row.scopes == scopes)
            names.push_back(std::string("'") + row.longName + "'");
    std::string list;
    for (size_t n = 0; n < names.size(); n++)
        list += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
    return list;
}

#endif
