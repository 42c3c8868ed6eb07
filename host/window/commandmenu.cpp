/*
 * Turns a borrowed list of items into numbered row texts, and answers which item a typed number or
 * a pointer position means. Rows and picks walk the same list in step, so the list must outlive
 * the menu and each change to it needs Refresh.
 */
#include "commandmenu.h"

#include <algorithm>

#include "services/commandlist.h"

namespace
{

// The menu's width in characters of the window's 8-pixel font.
const int CHARACTER_WIDTH = 8;

} // namespace

CCommandMenu::CCommandMenu(const std::vector<std::string>& items, int rowHeight)
    : mItems(items), mRowHeight(rowHeight)
{
    Refresh();
}

void CCommandMenu::Refresh()
{
    int number = 0;
    size_t longest = 0;
    mRows.clear();
    for (const std::string& item : mItems)
    {
        mRows.push_back(IsSeparator(item) ? "" : std::to_string(++number) + " " + item);
        longest = std::max(longest, mRows.back().size());
    }
    // Two spare characters: a longest row of 10 gives (10 + 2) * 8 = 96 pixels.
    mWidth = (int)(longest + 2) * CHARACTER_WIDTH;
}

void CCommandMenu::Open(int x, int y)
{
    mLeft = x;
    mTop = y;
    mbOpen = true;
}

const std::string* CCommandMenu::PickNumber(int n) const
{
    int seen = 0;
    for (const std::string& item : mItems)
        if (!IsSeparator(item) && ++seen == n)
            return &item;
    return nullptr;
}

const std::string* CCommandMenu::PickAt(int x, int y) const
{
    if (x < mLeft || x >= mLeft + mWidth || y < mTop)
        return nullptr;
    size_t row = (size_t)((y - mTop) / mRowHeight);
    if (row >= mItems.size() || IsSeparator(mItems[row]))
        return nullptr;
    return &mItems[row];
}
