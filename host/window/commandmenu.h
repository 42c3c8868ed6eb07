#ifndef VEKHOST_COMMANDMENU_H
#define VEKHOST_COMMANDMENU_H

#include <string>
#include <vector>

#include "overlaytext.h"

// The plugin's command menu: its command list as the interactive terminal
// mode shows it, the commands numbered from 1 and the separators as rules.
// Rows are laid out from the menu's top-left corner, one text line apart,
// and the menu is as wide as its widest row measured in the window's font.
class CCommandMenu
{
public:
    // The space between the box's edges and its rows.
    static const int PADDING = 2;

    CCommandMenu(const std::vector<std::string>& items, const COverlayText& text);
    // The items changed (the plugin was loaded again): lays the rows anew.
    void Refresh();
    // The window's text size changed: measures the rows again.
    void Lay(const COverlayText& text);

    void Open(int x, int y);
    void Close() { mbOpen = false; }
    bool IsOpen() const { return mbOpen; }

    // The command numbered n, or null.
    const std::string* PickNumber(int n) const;
    // The command on the row under window position (x, y), or null.
    const std::string* PickAt(int x, int y) const;

    // The rows' texts: "1 LOAD...", or empty for a separator.
    const std::vector<std::string>& Rows() const { return mRows; }
    int Left() const { return mLeft; }
    int Top() const { return mTop; }
    int Width() const { return mWidth; }
    int Height() const { return (int)mRows.size() * mText.line + 2 * PADDING; }
    // Where row i begins, from the window's top.
    int RowTop(int i) const { return mTop + PADDING + i * mText.line; }
    const COverlayText& Text() const { return mText; }

private:
    const std::vector<std::string>& mItems;
    std::vector<std::string> mRows;
    COverlayText mText;
    int mWidth = 0;
    int mLeft = 0;
    int mTop = 0;
    bool mbOpen = false;
};

#endif
