/*
 * Numbers a command list for display and finds the command again from its number or from a window
 * position. The list is held by reference and must outlive the menu. A change to it needs a
 * Refresh, or rows and picks disagree.
 */
#include "commandmenu.h"

#include <algorithm>

#include "gl/textraster.h"
#include "services/commandlist.h"

CCommandMenu::CCommandMenu(const std::vector<std::string>& items, const COverlayText& text) : mItems(items), mText(text)
{
    Refresh();
}

void CCommandMenu::Refresh()
{
    int number = 0, widest = 0;
    mRows.clear();
    for (const std::string& item : mItems)
    {
        mRows.push_back(IsSeparator(item) ? "" : std::to_string(++number) + " " + item);
        widest = std::max(widest, MeasureText(mRows.back(), mText.size).width);
    }
    // A text height's margin on either side of the widest row.
    mWidth = widest + 2 * mText.size;
}

void CCommandMenu::Lay(const COverlayText& text)
{
    if (text == mText)
        return;
    mText = text;
    Refresh();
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
    // A position above the first row is refused here because the division would round it towards
    // zero, to row 0; one below the last row fails the size check instead.
    if (x < mLeft || x >= mLeft + mWidth || y < RowTop(0))
        return nullptr;
    size_t row = (size_t)((y - RowTop(0)) / mText.line);
    if (row >= mItems.size() || IsSeparator(mItems[row]))
        return nullptr;
    return &mItems[row];
}
