/*
 * Builds the window's one-line status text from a snapshot of facts, within a given number of
 * characters. StatusLine gathers the names and the tail, shortens or drops the console line to
 * suit the room they leave, and hands the three parts to FitStatus, which cuts the middle part if
 * the whole is still too long.
 */
#include "viewstatus.h"

#include <stdio.h>
#include <string.h>

#include "gl/drawnpaths.h"

namespace
{

const char* const SEPARATOR = " | ";
const char* const CUT = "..";

// An empty part brings no separator with it; FitStatus counts on this when it adds up lengths.
std::string Join(const std::string& a, const std::string& b)
{
    return a.empty() ? b : b.empty() ? a : a + SEPARATOR + b;
}

// A number with its sign, "+12" or "-3.5"; no sign on 0.
std::string Signed(double value)
{
    return (value > 0 ? "+" : "") + ShortNumber(value);
}

std::string Leads(const std::vector<CStatusFacts::CLead>& leads)
{
    std::string text;
    for (const CStatusFacts::CLead& lead : leads)
        text += (text.empty() ? "" : ", ") + lead.name + " " + Signed((double)lead.nodes) + " nodes " +
                Signed(lead.distance);
    return text;
}

// What a click picked, the playback, the cross's vertex and each layer's
// lead, then the counts: kept whole, as the names are.
std::string StatusTail(const CStatusFacts& facts)
{
    // Each optional part ends with its own separator, so the vertex count, which is always there,
    // can follow any of them.
    std::string tail = facts.picked.empty() ? "" : facts.picked + SEPARATOR;
    if (!facts.playback.empty())
        tail += facts.playback + SEPARATOR;
    if (facts.marked)
        tail += "vertex " + std::to_string(facts.vertex) + "/" + std::to_string(facts.lastVertex) + " at " +
                ShortNumber(facts.position[0]) + "," + ShortNumber(facts.position[1]) + "," +
                ShortNumber(facts.position[2]) + ", " + ShortNumber(facts.along) + " along" + SEPARATOR;
    if (facts.marked && !facts.leads.empty())
        tail += Leads(facts.leads) + SEPARATOR;
    tail += std::to_string(facts.vertices) + " vertices";
    if (facts.frameMs >= 0)
    {
        char ms[32];
        snprintf(ms, sizeof ms, "%.1f ms a frame", facts.frameMs);
        tail += std::string(SEPARATOR) + ms;
    }
    return tail;
}

} // namespace

std::string FitStatus(const std::string& head, const std::string& middle, const std::string& tail, size_t width)
{
    std::string whole = Join(Join(head, middle), tail);
    if (whole.size() <= width)
        return whole;
    std::string ends = Join(head, tail);
    // The middle adds one more separator, 3 characters, unless it would stand alone.
    size_t around = ends.size() + (head.empty() && tail.empty() ? 0 : 3);
    size_t room = width > around ? width - around : 0;
    if (room <= 4)
        return ends.substr(0, width);
    // The mark takes 2 of the room: with room 11, keep is 9, so 5 characters stay from the start
    // and 4 from the end. The middle is longer than room here, as the whole did not fit, so the
    // subtraction cannot wrap.
    size_t keep = room - 2;
    std::string cut = middle.substr(0, (keep + 1) / 2) + CUT + middle.substr(middle.size() - keep / 2);
    return Join(Join(head, cut), tail);
}

std::string StatusLine(const CStatusFacts& facts, size_t width)
{
    std::string names = facts.plugin + SEPARATOR + (facts.file.empty() ? "no file" : facts.file);
    if (!facts.map.empty())
        names += std::string(SEPARATOR) + "map " + facts.map;
    if (!facts.hint.empty())
        names = facts.hint + SEPARATOR + names;
    std::string tail = StatusTail(facts);
    std::string console = facts.console;
    size_t without = Join(Join(facts.view, names), tail).size() + strlen(SEPARATOR);
    if (without + console.size() > width)
    {
        // Room for a few characters of it at least, or none of it.
        size_t room = width > without ? width - without : 0;
        // At least 7 characters of room are needed, which gives 5 of the console line and the
        // mark.
        console = room > 2 * strlen(CUT) + 2 ? console.substr(0, room - strlen(CUT)) + CUT : "";
    }
    std::string middle = facts.console.empty() || !console.empty() ? names + SEPARATOR + console : names;
    return FitStatus(facts.view, middle, tail, width);
}
