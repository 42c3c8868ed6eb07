// vyrgen: writes Velotrace recordings of simple shapes, for demos, tests and
// benchmarks.

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <new>
#include <random>
#include <string>
#include <vector>

#include "numparse.h"
#include "optiontable.h"
#include "vyrrecord.h"

namespace
{

// Turns a command line into a list of points and writes them out as a recording. main fills a
// CGenOptions with defaults, ParseArguments overwrites them through the option table, Refusal
// turns down what the format cannot hold, and Generate computes the points and writes the file.
// That order matters: Generate does no checks of its own on the node count or the map name. Errors
// and warnings go to stderr, while help and the success line go to stdout.
const char* const USAGE = "usage: vyrgen [options] OUTPUT   (vyrgen --help for more)\n";

const EVyrLayout DEFAULT_LAYOUT = VYR_V3_FIXED;

// The help around its options.
const char* const HELP_HEAD =
    "usage: vyrgen [options] OUTPUT\n"
    "\n"
    "Writes a Velotrace recording of a simple shape to OUTPUT.\n"
    "\n"
    "options:\n";

const char* const HELP_TAIL =
    "\n"
    "A v3-fixed recording of one node reads as a v3-unfixed one; vyrgen warns.\n"
    "Exit status: 0 written, 1 the file could not be written, 2 bad usage or a\n"
    "recording the format cannot hold.\n"
    "\n"
    "examples:\n"
    "  vyrgen --shape helix --nodes 400 --map ashfen run.vyr_3.dat\n"
    "  vyrgen --layout v2 --shape line --nodes 2 --from 0,0,0 --to 100,0,0 line.dat\n"
    "  vyrgen --shape walk --seed 7 --nodes 1000 walk.dat\n";

// The layouts' names in the table's order, between separators.
std::string LayoutNames(const char* between, const char* last)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < VYR_LAYOUT_COUNT; i++)
        names.push_back(VYR_LAYOUTS[i].name);
    return JoinWords(names, between, last);
}

// Parameters of all the shapes together; each shape reads only its own, so an option that does not
// apply, such as --turns with a line, is accepted and has no effect.
struct CShapeOptions
{
    std::string shape = "helix";
    vyrposition_t from = {-256, 0, 0};
    vyrposition_t to = {256, 0, 0};
    vyrposition_t center = {0, 0, 0};
    float radius = 256;
    float height = 256;
    float turns = 3;
    float step = 16;
    uint32_t seed = 1;
};

struct CGenOptions
{
    bool help = false;
    std::string output;
    // Holds the header settings from the command line; Generate fills in its positions just before
    // writing.
    vyrrecord_t record;
    // Tells a --gravity2 that was given from one left out, since any 32-bit value is a legal
    // setting and none can stand for "not set".
    bool hasGravity2 = false;
    uint64_t nodes = 200;
    CShapeOptions shape;
};

// Needs exactly two commas: "1,2" and "1,2,3,4" both fail before any number is read. If a later
// number is bad, p keeps the earlier ones already stored, so a caller must not use p after false.
bool ParsePoint(const std::string& text, vyrposition_t& p)
{
    // When there is no first comma, b becomes npos too, so the one test below covers both missing
    // commas. For "10,20,30", a is 2 and b is 5, and the middle part is the 2 characters from
    // position 3.
    size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos || text.find(',', b + 1) != std::string::npos)
        return false;
    return ParseFloat(text.substr(0, a), p.x) && ParseFloat(text.substr(a + 1, b - a - 1), p.y) &&
           ParseFloat(text.substr(b + 1), p.z);
}

bool ParseInt32(const std::string& text, int32_t& value)
{
    int64_t v;
    if (!ParseInt(text, INT32_MIN, INT32_MAX, v))
        return false;
    value = (int32_t)v;
    return true;
}

bool ParseLayout(const std::string& text, EVyrLayout& layout)
{
    for (size_t i = 0; i < VYR_LAYOUT_COUNT; i++)
        if (text == VYR_LAYOUTS[i].name)
        {
            // The cast relies on the enum values being the indexes of VYR_LAYOUTS, as does every
            // lookup of a layout's name or title here.
            layout = (EVyrLayout)i;
            return true;
        }
    return false;
}

// The only gate for shape names. ShapePoint treats any name it does not test for as a helix, so a
// name added here needs its own branch there or in Shape.
bool ParseShape(const std::string& text, std::string& shape)
{
    if (text != "line" && text != "circle" && text != "helix" && text != "walk")
        return false;
    shape = text;
    return true;
}

// A value a row refuses: "bad value 'V' for --OPTION (expected WHAT)".
bool Expect(bool ok, const char* option, const std::string& value, const std::string& expected, std::string& error)
{
    if (!ok)
        error = "bad value '" + value + "' for " + option + " (expected " + expected + ")";
    return ok;
}

bool Int32Option(const char* option, const std::string& v, int32_t& field, std::string& error)
{
    return Expect(ParseInt32(v, field), option, v, "a 32-bit integer", error);
}

bool PointOption(const char* option, const std::string& v, vyrposition_t& field, std::string& error)
{
    return Expect(ParsePoint(v, field), option, v, "X,Y,Z", error);
}

bool NumberOption(const char* option, const std::string& v, float& field, std::string& error)
{
    return Expect(ParseFloat(v, field), option, v, "a number", error);
}

typedef COption<CGenOptions> CGenOption;

const std::vector<CGenOption>& OptionTable()
{
    static const std::string layouts = LayoutNames("|", "|");
    static const std::string layoutHelp =
        std::string("file layout (default ") + VYR_LAYOUTS[DEFAULT_LAYOUT].name + ")\n";
    static const std::vector<CGenOption> rows = {
        {nullptr,
         "--layout",
         {{layouts.c_str(), layoutHelp.c_str()}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return Expect(ParseLayout(v, o.record.layout), "--layout", v, LayoutNames(", ", " or "), error);
         }},
        {nullptr,
         "--shape",
         {{"line|circle|helix|walk", "path shape (default helix)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return Expect(ParseShape(v, o.shape.shape), "--shape", v, "line, circle, helix or walk", error);
         }},
        {nullptr,
         "--nodes",
         {{"N", "number of nodes, at least 1 (default 200)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             int64_t n;
             if (!Expect(ParseInt(v, 0, INT64_MAX, n), "--nodes", v, "a whole number of nodes", error))
                 return false;
             o.nodes = (uint64_t)n;
             return true;
         }},
        {nullptr,
         "--map",
         {{"NAME", "map name, at most 63 bytes (default vyrgen)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string&) {
             o.record.mapname = v;
             return true;
         }},
        {nullptr,
         "--gravity",
         {{"N", "gravity setting (default 800)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return Int32Option("--gravity", v, o.record.gravity, error);
         }},
        {nullptr,
         "--gravity2",
         {{"N", "second gravity, written by v3-unfixed (default: --gravity)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             o.hasGravity2 = true;
             return Int32Option("--gravity2", v, o.record.gravity2, error);
         }},
        {nullptr,
         "--pmove-fixed",
         {{"N", "pmove_fixed setting, version 3 (default 0)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return Int32Option("--pmove-fixed", v, o.record.pmove_fixed, error);
         }},
        {nullptr,
         "--pmove-msec",
         {{"N", "pmove_msec setting, version 3 (default 8)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return Int32Option("--pmove-msec", v, o.record.pmove_msec, error);
         }},
        {nullptr,
         "--from",
         {{"X,Y,Z", "line: first point (default -256,0,0)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return PointOption("--from", v, o.shape.from, error);
         }},
        {nullptr,
         "--to",
         {{"X,Y,Z", "line: last point (default 256,0,0)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return PointOption("--to", v, o.shape.to, error);
         }},
        {nullptr,
         "--center",
         {{"X,Y,Z", "circle and helix: centre; walk: start (default 0,0,0)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return PointOption("--center", v, o.shape.center, error);
         }},
        {nullptr,
         "--radius",
         {{"R", "circle and helix radius (default 256)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return NumberOption("--radius", v, o.shape.radius, error);
         }},
        {nullptr,
         "--height",
         {{"H", "helix: rise from first to last node (default 256)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return NumberOption("--height", v, o.shape.height, error);
         }},
        {nullptr,
         "--turns",
         {{"T", "helix: number of turns (default 3)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return NumberOption("--turns", v, o.shape.turns, error);
         }},
        {nullptr,
         "--step",
         {{"S", "walk: length of a step (default 16)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             return NumberOption("--step", v, o.shape.step, error);
         }},
        {nullptr,
         "--seed",
         {{"N", "walk: random seed (default 1)\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string& v, std::string& error) {
             int64_t n;
             if (!Expect(ParseInt(v, 0, UINT32_MAX, n), "--seed", v, "a whole number from 0 to 4294967295", error))
                 return false;
             o.shape.seed = (uint32_t)n;
             return true;
         }},
        {"-h",
         "--help",
         {{nullptr, "this text\n"}, {}},
         false,
         0,
         [](CGenOptions& o, const std::string&, std::string&) {
             o.help = true;
             return true;
         }},
    };
    return rows;
}

// False on a bad command line, with the reason; usage tells whether the
// usage line should follow it (not for a value that is merely bad).
bool ParseArguments(int argc, char** argv, CGenOptions& o, std::string& error, bool& usage)
{
    static const COptionRules RULES = {false, false, false};
    std::vector<const CGenOption*> given;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-')
        {
            if (!o.output.empty())
            {
                error = "more than one output file: '" + o.output + "' and '" + arg + "'";
                return false;
            }
            o.output = arg;
            continue;
        }
        EOptionRead read = ReadOption(OptionTable(), RULES, argc, argv, i, given, o, error);
        usage = read != OPTION_VALUE_REFUSED;
        if (read != OPTION_TAKEN)
            return false;
        if (o.help)
            return true;
    }
    if (o.output.empty())
    {
        error = "no output file";
        return false;
    }
    return true;
}

// What the format cannot hold, as a one-line reason; empty when it fits.
std::string Refusal(const CGenOptions& o)
{
    // The comparison is >= because the terminating NUL takes one byte of the field. The size is
    // counted in bytes, so a UTF-8 name may hold fewer characters than the limit.
    if (o.record.mapname.size() >= VYR_MAPNAME_SIZE)
        return "map name of " + std::to_string(o.record.mapname.size()) + " bytes does not fit the " +
               std::to_string(VYR_MAPNAME_SIZE) + "-byte field with its terminating NUL (at most " +
               std::to_string(VYR_MAPNAME_SIZE - 1) + ")";
    if (o.nodes == 0)
        return "a recording needs at least one node";
    uint64_t header = vyr_record_header_size(o.record.layout);
    // Same as asking whether header + nodes * VYR_NODE_SIZE reaches VYR_MAX_LENGTH, but a division
    // rounded up cannot overflow on a huge node count. If 100 bytes were left for nodes of 12, the
    // quotient would be 111 / 12 = 9: 9 nodes (108 bytes) are refused and 8 (96 bytes) pass.
    if (o.nodes >= (VYR_MAX_LENGTH - header + VYR_NODE_SIZE - 1) / VYR_NODE_SIZE)
        return std::to_string(o.nodes) + " nodes make a file of " + std::to_string(VYR_MAX_LENGTH) +
               " bytes or more, which the format cannot hold";
    return "";
}

vyrposition_t ShapePoint(const CShapeOptions& s, uint64_t i, uint64_t count)
{
    // Runs from 0 at the first node to 1 at the last; a single node gets 0, which avoids 0 / 0 and
    // puts it at the start of the shape.
    float t = count > 1 ? (float)i / (float)(count - 1) : 0;
    const vyrposition_t& c = s.center;
    if (s.shape == "line")
        return {s.from.x + (s.to.x - s.from.x) * t, s.from.y + (s.to.y - s.from.y) * t,
                s.from.z + (s.to.z - s.from.z) * t};
    if (s.shape == "circle")
    {
        // Divides by count, not count - 1, so that the last node does not fall on the first: 4
        // nodes stand at 0, 90, 180 and 270 degrees.
        double a = 2 * M_PI * (double)i / (double)count;
        return {c.x + s.radius * (float)cos(a), c.y + s.radius * (float)sin(a), c.z};
    }
    // The helix uses t, so its last node completes the turns: 5 nodes over one turn stand at 0,
    // 90, 180, 270 and 360 degrees, the last one s.height above the first.
    double a = 2 * M_PI * s.turns * t;
    return {c.x + s.radius * (float)cos(a), c.y + s.radius * (float)sin(a), c.z + s.height * t};
}

// A walk on the ground that turns a little at each step, with small bumps;
// mt19937's output is the same everywhere, so a seed always gives one walk.
std::vector<vyrposition_t> Walk(const CShapeOptions& s, uint64_t count)
{
    std::mt19937 random(s.seed);
    // Maps a 32-bit output to [0, 1). The division is done by hand because the results of the
    // standard distributions may differ between libraries. The order of the calls below is part of
    // what a seed means: adding or swapping one changes every walk.
    auto unit = [&random]() { return (double)random() / 4294967296.0; };
    std::vector<vyrposition_t> points;
    points.reserve(count);
    vyrposition_t p = s.center;
    double heading = 2 * M_PI * unit();
    for (uint64_t i = 0; i < count; i++)
    {
        // Stored before moving, so the first node is exactly the centre.
        points.push_back(p);
        // Turns by at most 45 degrees either way, as (unit() - 0.5) * pi / 2 lies between -pi/4
        // and pi/4.
        heading += (unit() - 0.5) * M_PI / 2;
        p.x += s.step * (float)cos(heading);
        p.y += s.step * (float)sin(heading);
        // Set from the centre's height, not added to the last one, so bumps do not pile up: with a
        // step of 16 the node stays from 0 to 8 above the centre.
        p.z = s.center.z + s.step * (float)(unit() * 0.5);
    }
    return points;
}

std::vector<vyrposition_t> Shape(const CShapeOptions& s, uint64_t count)
{
    if (s.shape == "walk")
        return Walk(s, count);
    std::vector<vyrposition_t> points;
    points.reserve(count);
    for (uint64_t i = 0; i < count; i++)
        points.push_back(ShapePoint(s, i, count));
    return points;
}

// Returns the exit status, 0 or 1. The options must have passed Refusal.
int Generate(CGenOptions& o)
{
    if (!o.hasGravity2)
        o.record.gravity2 = o.record.gravity;
    // Only a warning: the file is still written and the status can still be 0.
    if (o.record.layout == VYR_V3_FIXED && o.nodes == 1)
        fprintf(stderr, "vyrgen: warning: a v3-fixed recording of one node reads as a v3-unfixed one\n");
    o.record.positions = Shape(o.shape, o.nodes);
    if (!vyr_record_write(o.record, o.output.c_str()))
    {
        fprintf(stderr, "vyrgen: cannot write '%s'\n", o.output.c_str());
        return 1;
    }
    // Worked out from the layout, not read back from the file; Refusal has already kept this sum
    // below VYR_MAX_LENGTH.
    uint64_t size = vyr_record_header_size(o.record.layout) + VYR_NODE_SIZE * o.nodes;
    printf("vyrgen: wrote '%s': %s, map '%s', %llu node%s, %llu bytes\n", o.output.c_str(),
           VYR_LAYOUTS[o.record.layout].title, o.record.mapname.c_str(), (unsigned long long)o.nodes,
           o.nodes == 1 ? "" : "s", (unsigned long long)size);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CGenOptions o;
    o.record.mapname = "vyrgen";
    o.record.layout = DEFAULT_LAYOUT;
    std::string error;
    bool usage = true;
    if (!ParseArguments(argc, argv, o, error, usage))
    {
        fprintf(stderr, "vyrgen: %s\n%s", error.c_str(), usage ? USAGE : "");
        return 2;
    }
    if (o.help)
    {
        static const COptionLayout LAYOUT = {21, 36, false};
        fputs((HELP_HEAD + OptionHelp(OptionTable(), LAYOUT) + HELP_TAIL).c_str(), stdout);
        return 0;
    }
    std::string refusal = Refusal(o);
    if (!refusal.empty())
    {
        fprintf(stderr, "vyrgen: %s\n", refusal.c_str());
        return 2;
    }
    try
    {
        return Generate(o);
    }
    catch (const std::bad_alloc&)
    {
        fprintf(stderr, "vyrgen: not enough memory for %llu nodes\n", (unsigned long long)o.nodes);
        return 1;
    }
}
