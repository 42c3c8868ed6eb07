/*
 * Checks how a plugin's command list, one text with semicolons between its items, is split and
 * then searched. The split keeps empty items, so an item's position matches its place in the text.
 * The separator and lookup checks work on such items: "-" is a separator and never counts as a
 * listed command.
 */
#include "services/commandlist.h"

#include <gtest/gtest.h>

namespace
{

struct CSplitCase
{
    const char* list;
    std::vector<std::string> items;
};

// A text with n semicolons gives n+1 items, so ";" gives two empty ones; a null or empty list
// gives none.
const CSplitCase SPLIT_CASES[] = {
    {nullptr, {}},
    {"", {}},
    {"LOAD...", {"LOAD..."}},
    {"LOAD...;About...", {"LOAD...", "About..."}},
    {"LOAD...;-;About...", {"LOAD...", "-", "About..."}},
    {"A;;B", {"A", "", "B"}},
    {"A;", {"A", ""}},
    {";", {"", ""}},
    {"Two words;x y", {"Two words", "x y"}},
};

TEST(CommandList, SplitsAtEverySemicolonKeepingEmptyItems)
{
    for (const CSplitCase& c : SPLIT_CASES)
        EXPECT_EQ(c.items, SplitCommandList(c.list)) << (c.list ? c.list : "(null)");
}

TEST(CommandList, OnlyADashIsASeparator)
{
    EXPECT_TRUE(IsSeparator("-"));
    EXPECT_FALSE(IsSeparator("--"));
    EXPECT_FALSE(IsSeparator(""));
    EXPECT_FALSE(IsSeparator("- "));
}

TEST(CommandList, ListsItsCommandsButNoSeparatorAndNoOtherCase)
{
    std::vector<std::string> items = SplitCommandList("LOAD...;-;About...");
    EXPECT_TRUE(ListsCommand(items, "LOAD..."));
    EXPECT_TRUE(ListsCommand(items, "About..."));
    EXPECT_FALSE(ListsCommand(items, "-"));
    EXPECT_FALSE(ListsCommand(items, "load..."));
    EXPECT_FALSE(ListsCommand(items, "LOAD"));
    EXPECT_FALSE(ListsCommand({}, "LOAD..."));
}

} // namespace
