#ifndef VEKHOST_COMMANDMENU_H
#define VEKHOST_COMMANDMENU_H

#include <string>
#include <vector>

// The plugin's command menu: its command list as the interactive terminal
// mode shows it, the commands numbered from 1 and the separators as rules.
// Rows are laid out from the menu's top-left corner, one rowHeight apart.
class CCommandMenu
{
public:
    CCommandMenu(const std::vector<std::string>& items, int rowHeight);
    // The items changed (the plugin was loaded again): lays the rows anew.
    void Refresh();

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
    int RowHeight() const { return mRowHeight; }

private:
    const std::vector<std::string>& mItems;
    std::vector<std::string> mRows;
    int mRowHeight;
    int mWidth = 0;
    int mLeft = 0;
    int mTop = 0;
    bool mbOpen = false;
};

#endif
