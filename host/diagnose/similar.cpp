/*
 * Tells whether one name could be a slip for another: equal names and those differing in case
 * alone are settled first, and the rest are judged by an edit distance computed in one reused row.
 */
#include "similar.h"

#include <strings.h>

#include <algorithm>
#include <vector>

namespace
{

size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); i++)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++)
        {
            size_t above = row[j];
            // Here diagonal still holds the previous row's value at j - 1, which row[j - 1] has
            // already lost.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

bool IsSimilarName(const std::string& a, const std::string& b)
{
    if (a == b)
        return false;
    if (strcasecmp(a.c_str(), b.c_str()) == 0)
        return true;
    // A typo in a name of one or two letters is a different name.
    size_t longer = std::max(a.size(), b.size());
    return longer > 2 && EditDistance(a, b) <= (longer > 5 ? 2u : 1u);
}
