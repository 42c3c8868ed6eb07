/*
 * Writes API-manager inputs as newline-separated fields whose meaning depends on their position. A
 * seed may stop early, leaving out the later fields.
 */
#include <initializer_list>

#include "seeds.h"

namespace
{

// Lines: major, minor, then optionally a second major and minor set over the
// first, then the major and minor of a provided API to probe with.
std::string lines(std::initializer_list<std::string> parts)
{
    std::string text;
    // Tracks the first part apart from the text, so an empty first field would still get its
    // newline.
    bool first = true;
    for (const std::string& part : parts)
    {
        if (!first)
            text += '\n';
        text += part;
        first = false;
    }
    return text;
}

} // namespace

void seed_api_manager(const std::string& dir)
{
    const std::string token127(127, 't');
    // The two empty strings hold the places of the second major and minor, so the probe stays on
    // the fifth and sixth lines.
    seed_write_text(dir, "match", lines({"brontel", "*", "", "", "brontel", "anything"}));
    seed_write_text(dir, "match-case", lines({"brontel", "*", "", "", "Brontel", "x"}));
    seed_write_text(dir, "match-stays-match", lines({"brontel", "*", "brontel", "*", "brontel", "*"}));
    seed_write_text(dir, "list-stays-list", lines({"plugin", "a b", "plugin", "*", "plugin", "a"}));
    seed_write_text(dir, "list", lines({"plugin", "vyrview other"}));
    seed_write_text(dir, "list-blanks", lines({"plugin", "  one  two  three ", "", ""}));
    seed_write_text(dir, "list-tabs", lines({"qgl", "\ta\tb  c\t"}));
    seed_write_text(dir, "list-empty", lines({"qgl", ""}));
    seed_write_text(dir, "list-only-blanks", lines({"qgl", "     "}));
    seed_write_text(dir, "minor-511", lines({"plugin", std::string(511, 'm')}));
    seed_write_text(dir, "minor-512", lines({"plugin", std::string(512, 'm')}));
    seed_write_text(dir, "major-511", lines({std::string(511, 'M'), "*"}));
    seed_write_text(dir, "major-512", lines({std::string(512, 'M'), "a b"}));
    seed_write_text(dir, "refused-keeps-old", lines({"plugin", "a b", "plugin", std::string(600, 'x')}));
    // The tokens are 127 and 128 characters long, and the first is a prefix of the second, so a
    // comparison cut at 127 characters would take them for equal.
    seed_write_text(dir, "tokens-127-128", lines({"plugin", token127 + " " + token127 + "u"}));
    seed_write_text(dir, "major-128", lines({std::string(128, 'M'), "a"}));
    // No lines at all, unlike list-empty, which has a major and a newline.
    seed_write_text(dir, "empty", "");
}
