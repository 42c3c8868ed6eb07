// The command menu's rows where it draws them, at the window's text sizes.

#include <gtest/gtest.h>

#include "gl/textraster.h"
#include "window/commandmenu.h"

namespace
{

const std::vector<std::string> ITEMS = {"About...", "-", "Configure...", "UNLOAD...", "LOAD..."};

TEST(CommandMenu, PicksTheRowDrawnUnderThePointerAtEveryTextSize)
{
    CCommandMenu menu(ITEMS, OverlayTextFor(0));
    for (int height : {192, 1080, 2160})
    {
        menu.Lay(OverlayTextFor(height));
        menu.Open(100, 50);
        const COverlayText& text = menu.Text();
        EXPECT_EQ(OverlayTextFor(height), text);
        EXPECT_EQ(menu.RowTop(0) + (int)ITEMS.size() * text.line + CCommandMenu::PADDING, menu.Top() + menu.Height());
        for (int row = 0; row < (int)ITEMS.size(); row++)
        {
            const std::string* expected = ITEMS[row] == "-" ? nullptr : &ITEMS[row];
            EXPECT_EQ(expected, menu.PickAt(110, menu.RowTop(row))) << height << " " << row;
            EXPECT_EQ(expected, menu.PickAt(110, menu.RowTop(row) + text.line - 1)) << height << " " << row;
            // The row's text fits in the box, with room on either side.
            EXPECT_LT(MeasureText(menu.Rows()[row], text.size).width + text.size, menu.Width()) << height;
        }
        EXPECT_EQ(nullptr, menu.PickAt(110, menu.RowTop(0) - 1)) << height;
        EXPECT_EQ(nullptr, menu.PickAt(100 + menu.Width(), menu.RowTop(0))) << height;
    }
}

} // namespace
