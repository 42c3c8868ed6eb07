/*
 * Lays out the option help as text and joins word lists. HelpEntry measures the finished term from
 * OptionTerm, indent included, so both need the same layout.
 */
#include "optiontable.h"

#include <algorithm>

std::string OptionTerm(const char* shortName, const char* longName, const char* value, const COptionLayout& layout)
{
    std::string term = std::string("  ") +
                       (shortName               ? std::string(shortName) + ", "
                        : layout.alignLongNames ? "    "
                                                : "") +
                       longName;
    return value ? term + " " + value : term;
}

std::string HelpEntry(const std::string& term, const char* text, const COptionLayout& layout)
{
    std::string entry = term;
    // With column 24 and gap 2, a term of 22 characters still fits; one of 23 overflows.
    if (entry.size() + layout.gap <= layout.column)
        entry.resize(layout.column, ' ');
    else if (layout.overflowColumn)
        entry.resize(std::max(layout.overflowColumn, entry.size() + 3), ' ');
    else
        entry += "\n" + std::string(layout.column, ' ');
    for (const char* c = text; *c; c++)
    {
        entry += *c;
        // A newline that ends the text gets no indent, so no line of blanks trails the entry.
        if (*c == '\n' && c[1])
            entry += std::string(layout.column, ' ');
    }
    if (entry.empty() || entry.back() != '\n')
        entry += '\n';
    return entry;
}

std::string JoinWords(const std::vector<std::string>& words, const char* between, const char* last)
{
    std::string text;
    // Testing the first word before the last keeps a single word bare; two words get only last
    // between them.
    for (size_t i = 0; i < words.size(); i++)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : between) + words[i];
    return text;
}
