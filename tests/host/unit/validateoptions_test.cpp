// validate's option table as its parser and its help read it: every word
// checked here comes from a row, so a row added or renamed is checked too.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "validate/checkdef.h"
#include "validate/validateoptions.h"

namespace
{

bool Parse(std::vector<std::string> words, std::string& error)
{
    words.insert(words.begin(), "validate");
    words.push_back("x.so");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    CValidateOptions options;
    return ParseValidateOptions((int)argv.size(), argv.data(), options, error);
}

// A value the row takes when given once, from a few that suit every kind of
// value validate has: a number, a check's name, a folder holding files.
std::string ValueTaken(const CValidateOption& row)
{
    for (const std::string& value : {std::string("1"), std::string(CheckDefs().front().name), std::string("/etc")})
    {
        std::string error;
        if (Parse({row.longName, value}, error))
            return value;
    }
    return "";
}

TEST(ValidateOptionTable, EveryRowHasItsHelpAndNamesOfItsOwn)
{
    std::set<std::string> names;
    for (const CValidateOption& row : ValidateOptionTable())
    {
        EXPECT_TRUE(names.insert(row.longName).second) << row.longName;
        if (row.shortName)
        {
            EXPECT_TRUE(names.insert(row.shortName).second) << row.shortName;
        }
        ASSERT_TRUE(row.help[0].text && *row.help[0].text) << row.longName << " has no help";
    }
}

// The help lists the rows in the table's order, each with its value's name.
TEST(ValidateOptionTable, TheHelpShowsEveryRowInOrder)
{
    const std::string help = ValidateHelp();
    size_t at = 0;
    for (const CValidateOption& row : ValidateOptionTable())
    {
        std::string term = std::string(row.shortName ? std::string("  ") + row.shortName + ", " : "      ") +
                           row.longName + (row.TakesValue() ? std::string(" ") + row.help[0].value : "");
        size_t found = help.find("\n" + term + " ", at);
        ASSERT_NE(std::string::npos, found) << term;
        at = found + 1;
    }
}

// What the parser says of each row used wrongly, in the row's own names.
TEST(ValidateOptionTable, EveryRowIsHeldToTheRules)
{
    for (const CValidateOption& row : ValidateOptionTable())
    {
        std::vector<std::string> names = {row.longName};
        if (row.shortName)
            names.push_back(row.shortName);
        std::string error;
        for (const std::string& name : names)
            if (row.TakesValue())
            {
                std::vector<std::string> words = {"validate", name};
                std::vector<char*> argv = {&words[0][0], &words[1][0]};
                CValidateOptions options;
                EXPECT_FALSE(ParseValidateOptions(2, argv.data(), options, error)) << name;
                EXPECT_EQ(std::string("option '") + row.longName + "' needs a value", error);
            }
            else
            {
                EXPECT_TRUE(Parse({name, name}, error)) << name << ": " << error;
            }
        if (!row.TakesValue())
        {
            EXPECT_FALSE(Parse({std::string(row.longName) + "=1"}, error)) << row.longName;
            EXPECT_EQ(std::string("option '") + row.longName + "' takes no value", error);
            continue;
        }
        // A row that refuses an empty text names itself in the refusal.
        EXPECT_FALSE(Parse({row.longName, ""}, error)) << row.longName;
        if (error.find("not an empty text") != std::string::npos)
        {
            EXPECT_EQ(std::string("option '") + row.longName + "' needs a value, not an empty text", error);
        }
        std::string value = ValueTaken(row);
        ASSERT_FALSE(value.empty()) << row.longName << " takes none of the sample values";
        EXPECT_TRUE(Parse({std::string(row.longName) + "=" + value}, error)) << row.longName << ": " << error;
        bool twice = Parse({row.longName, value, names.back(), value}, error);
        if (row.repeatable)
            EXPECT_TRUE(twice) << row.longName << ": " << error;
        else
        {
            EXPECT_FALSE(twice) << row.longName;
            EXPECT_EQ(std::string("option '") + row.longName + "' is given more than once", error);
        }
    }
}

} // namespace
