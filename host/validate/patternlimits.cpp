#include "patternlimits.h"

#include <vector>

namespace
{

const size_t MAX_DEPTH = 32;
// The smallest count that POSIX lets a system cap {m,n} at.
const size_t MAX_COUNT = 255;
// Characters, once every count is spelled out.
const size_t MAX_SIZE = 1000;

// One open group: its size so far, and the size of its last atom, which a
// count that follows repeats.
struct CGroup
{
    size_t size = 0;
    size_t last = 0;
};

// The end of the bracket expression that opens at text[at], one past its
// ']'; the end of the text when it never closes (the compiler refuses that).
size_t BracketEnd(const std::string& text, size_t at)
{
    size_t i = at + 1;
    if (i < text.size() && text[i] == '^')
        i++;
    // A ']' first stands for itself.
    if (i < text.size() && text[i] == ']')
        i++;
    while (i < text.size() && text[i] != ']')
    {
        // "[:alpha:]", "[.a.]" and "[=a=]" run to their own close.
        if (text[i] == '[' && i + 1 < text.size() && (text[i + 1] == ':' || text[i + 1] == '.' || text[i + 1] == '='))
        {
            size_t close = text.find(std::string(1, text[i + 1]) + "]", i + 2);
            i = close == std::string::npos ? text.size() : close + 2;
            continue;
        }
        i++;
    }
    return i < text.size() ? i + 1 : text.size();
}

// The count of "{m}", "{m,}" or "{m,n}" at text[at] (its largest repeat, and
// one more for an open end), with end one past its '}'; false when the text
// there is no count. The compiler refuses that too, but only after reading
// all its digits into a number that may overflow.
bool ReadCount(const std::string& text, size_t at, size_t& count, size_t& end)
{
    size_t numbers[2] = {0, 0};
    int read = 0;
    bool digits = false;
    for (size_t i = at + 1; i < text.size(); i++)
    {
        char c = text[i];
        if (c >= '0' && c <= '9')
        {
            // Past the cap it only has to stay above it.
            numbers[read] = std::min(numbers[read] * 10 + (size_t)(c - '0'), MAX_COUNT + 1);
            digits = true;
        }
        else if (c == ',' && read == 0 && digits)
        {
            read = 1;
            numbers[1] = 0;
            digits = false;
        }
        else if (c == '}' && (digits || read == 1))
        {
            count = read == 1 && !digits ? numbers[0] + 1 : std::max(numbers[0], numbers[1]);
            end = i + 1;
            return true;
        }
        else
            return false;
    }
    return false;
}

void AddAtom(CGroup& group, size_t size)
{
    group.size += size;
    group.last = size;
}

} // namespace

std::string PatternSizeProblem(const std::string& pattern)
{
    const std::string tooLarge = "longer than " + std::to_string(MAX_SIZE) + " characters with its counts written out";
    std::vector<CGroup> groups(1);
    size_t i = 0;
    while (i < pattern.size())
    {
        char c = pattern[i];
        size_t next = i + 1, count = 0;
        if (c == '\\')
        {
            AddAtom(groups.back(), 1);
            next = i + 2;
        }
        else if (c == '[')
        {
            next = BracketEnd(pattern, i);
            AddAtom(groups.back(), next - i);
        }
        else if (c == '(')
        {
            if (groups.size() > MAX_DEPTH)
                return "groups nested more than " + std::to_string(MAX_DEPTH) + " deep";
            groups.emplace_back();
        }
        else if (c == ')' && groups.size() > 1)
        {
            size_t size = groups.back().size + 2;
            groups.pop_back();
            AddAtom(groups.back(), size);
        }
        else if (c == '|')
            groups.back().last = 0;
        else if (c == '*' || c == '+' || c == '?')
            groups.back().size++;
        else if (c == '{')
        {
            if (!ReadCount(pattern, i, count, next))
                return "a '{' that starts no count such as {2} or {1,3}";
            if (count > MAX_COUNT)
                return "a count above " + std::to_string(MAX_COUNT);
            CGroup& group = groups.back();
            group.size += group.last * (count > 0 ? count - 1 : 0);
            group.last *= count;
        }
        else
            AddAtom(groups.back(), 1);
        // What the open groups hold, each counted once.
        size_t size = 0;
        for (const CGroup& group : groups)
            size += group.size;
        if (size > MAX_SIZE)
            return tooLarge;
        i = next;
    }
    return "";
}
