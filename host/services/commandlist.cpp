/*
 * Cuts a plugin's command list into items and looks commands up among them by exact,
 * case-sensitive comparison.
 */
#include "commandlist.h"

std::vector<std::string> SplitCommandList(const char* list)
{
    std::vector<std::string> items;
    if (!list || !*list)
        return items;
    std::string text = list;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find(';', start);
        // Empty items are kept: "a;;b" gives "a", "" and "b", and a trailing ';' adds an empty
        // last item.
        items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return items;
        start = end + 1;
    }
}

bool IsSeparator(const std::string& item)
{
    return item == "-";
}

bool ListsCommand(const std::vector<std::string>& items, const std::string& command)
{
    // Tested first, since "-" may well stand among the items and would match below.
    if (IsSeparator(command))
        return false;
    for (const std::string& item : items)
        if (item == command)
            return true;
    return false;
}
