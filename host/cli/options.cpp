/*
 * Turns the command line into a CHostOptions; no action is run here. ParseOptions walks the words
 * from left to right: options go to ReadOption together with the table from HostOptionTable, whose
 * rows carry the function that checks and stores a value, and other words go to ParseAction, which
 * queues them in the order given. The first word that is refused ends the parse, with an error
 * that quotes it or says what is expected. The helpers that read sizes, cameras and subcommand
 * words can also be called on their own.
 */
#include "options.h"

#include <string.h>
#include <sys/stat.h>

#include "gl/colourramp.h"
#include "gl/heatmap.h"
#include "gl/mapdraw.h"
#include "gl/scene.h"
#include "mapsearch.h"
#include "numparse.h"

namespace
{

// Numbers on the command line are written in plain decimal: strtoll and
// strtof would also take leading blanks, and strtof hexadecimal, "inf" and
// "nan". The sizes take digits only, the camera a sign, a point and an
// exponent too.
bool IsPlainDecimal(const std::string& text, const char* allowed)
{
    // This tests characters, not the shape of the number: "1-2" passes with the camera's set and
    // is left to the number parser. The empty text needs its own test, since the search finds no
    // wrong character in it.
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// The pointer to member lets one function serve the flags of the whole table. It returns true so
// that a row's setter is a single expression, and giving a flag twice changes nothing.
bool SetFlag(bool CHostOptions::*flag, CHostOptions& o)
{
    o.*flag = true;
    return true;
}

// The same for flags that live in the view settings; the class of the member pointer decides which
// of the two is called.
bool SetFlag(bool CViewSettings::*flag, CHostOptions& o)
{
    o.view.*flag = true;
    return true;
}

// An empty folder, file or plugin name is what an unset shell variable
// gives: "-m ''" would scan the root of the file system.
bool SetText(std::string& field, const std::string& v, const char* option, std::string& error)
{
    if (v.empty())
    {
        // The message names the option as the table's setter passes it, so "-m ''" is reported as
        // '--modules'. The field keeps its old value.
        error = std::string("option '") + option + "' needs a value, not an empty text";
        return false;
    }
    field = v;
    return true;
}

// Where an option may be given: the plain run, the view window, or both.
const unsigned RUN_AND_VIEW = SCOPE_RUN | SCOPE_VIEW;

bool SetCamera(CHostOptions& o, const std::string& v, std::string& error)
{
    // Both forms are tried here; what follows only chooses the more helpful message.
    if (ParseCameraOption(v, o.view.hasPose, o.view.pose, o.view.preset))
        return true;
    // A text with a comma or a digit was meant as a pose.
    bool pose = v.find_first_of(",0123456789") != std::string::npos;
    // So "1,2" is answered with the form of a pose, and a misspelt preset without digits or commas
    // with the list of presets.
    error = "bad camera '" + v +
            (pose ? "' (expected X,Y,Z,YAW,PITCH, e.g. -300,-300,200,45,-25)"
                  : "' (expected " + CameraPresetWords(", ", " or ") + ", or X,Y,Z,YAW,PITCH)");
    return false;
}

bool SetMark(CHostOptions& o, const std::string& v, std::string& error)
{
    int64_t n;
    if (IsPlainDecimal(v, "0123456789") && ParseInt(v, 0, INT32_MAX, n))
    {
        // The range ends at INT32_MAX, so the number fits a long even where that has 32 bits.
        o.view.mark = (long)n;
        return true;
    }
    error = "bad mark '" + v + "' (expected a vertex number from 0, e.g. 250)";
    return false;
}

// A heatmap counts every run loaded, so each load is kept as --compare keeps it.
bool SetHeatmap(CHostOptions& o, const std::string& v, std::string& error)
{
    if (const CHeatMeasureDef* def = HeatMeasureByWord(v))
    {
        // Both fields are set together, and only for a known word, so --heatmap works without
        // --compare and a refused word turns neither on.
        o.view.heatmap = def->measure;
        o.compare = true;
        return true;
    }
    error = "bad heatmap '" + v + "' (expected " + HeatMeasureWords(", ", " or ") + ")";
    return false;
}

bool SetHeatmapCell(CHostOptions& o, const std::string& v, std::string& error)
{
    float cell;
    // The order matters: cell holds nothing until ParseFloat has succeeded. The set has no sign,
    // so "1e2" passes while "1e-2" is refused along with "-5". Zero gets through the character
    // test and is stopped by the comparison.
    if (IsPlainDecimal(v, "0123456789.eE") && ParseFloat(v, cell) && cell > 0 && cell <= SCENE_LIMIT)
    {
        o.view.heatmapCell = cell;
        return true;
    }
    error = "bad heatmap cell '" + v + "' (expected a size in world units above 0, e.g. 64)";
    return false;
}

bool SetColour(CHostOptions& o, const std::string& v, std::string& error)
{
    // The word is looked up in the same list that the help text and the error message are built
    // from, so a new colouring needs no change here.
    if (const CColourByDef* def = ColourByWord(v))
    {
        o.view.colour = def->by;
        return true;
    }
    error = "bad colour '" + v + "' (expected " + ColourByWords(", ", " or ") + ")";
    return false;
}

bool SetMapStyle(CHostOptions& o, const std::string& v, std::string& error)
{
    if (MapStyleByWord(v, o.view.mapStyle))
        return true;
    error = "bad map style '" + v + "' (expected " + MapStyleWords(", ", " or ") + ")";
    return false;
}

bool SetKey(CHostOptions& o, const std::string& v, std::string& error)
{
    // Split at the first '=', so the value may hold more of them: "a=b=c" sets a to "b=c".
    size_t eq = v.find('=');
    // A missing name is refused, but an empty value is not: "basepath=" sets the key to an empty
    // text.
    if (eq == std::string::npos || eq == 0)
    {
        error = "bad key '" + v + "' (expected NAME=VALUE, e.g. basepath=/maps/)";
        return false;
    }
    // A name given twice keeps the value given last.
    o.keys[v.substr(0, eq)] = v.substr(eq + 1);
    return true;
}

bool SetTimeout(CHostOptions& o, const std::string& v, std::string& error)
{
    int64_t n;
    // Zero is inside the range on purpose, as it stands for no limit; a negative number already
    // fails on its sign.
    if (IsPlainDecimal(v, "0123456789") && ParseInt(v, 0, MAX_TIMEOUT, n))
    {
        o.timeout = (int)n;
        return true;
    }
    error = "bad timeout '" + v + "' (expected whole seconds from 0 to " + std::to_string(MAX_TIMEOUT) +
            ", 0 for no limit, e.g. 30)";
    return false;
}

// A positive decimal number of at most limit, such as 62.5.
bool SetPositive(double& field, const std::string& v, double limit, const std::string& what, std::string& error)
{
    // Parsed as a float and then widened, so the field has only float precision: 62.5 is exact,
    // while 0.1 is stored as about 0.1000000015. The set has no 'e', so "1e3" is refused, unlike
    // in a heatmap cell.
    float value;
    if (IsPlainDecimal(v, "0123456789.") && ParseFloat(v, value) && value > 0 && value <= limit)
    {
        field = value;
        return true;
    }
    // The limit is printed without its fraction, so callers should pass a whole number, or the
    // message will not match the test.
    error = "bad " + what + " '" + v + "' (expected a number above 0, at most " + std::to_string((long)limit) + ")";
    return false;
}

bool SetAnimateFps(CHostOptions& o, const std::string& v, std::string& error)
{
    int64_t n;
    // The range starts at 1, so a rate of 0 is refused here, while a timeout of 0 is taken.
    if (IsPlainDecimal(v, "0123456789") && ParseInt(v, 1, MAX_ANIMATE_FPS, n))
    {
        o.animateFps = (int)n;
        return true;
    }
    error = "bad frame rate '" + v + "' (expected whole frames a second from 1 to " + std::to_string(MAX_ANIMATE_FPS) +
            ", e.g. 30)";
    return false;
}

} // namespace

// The one list of options that ParseOptions reads from. It is built on the first call and lives
// until the program ends, so pointers to its rows stay good. A row's help texts are plain
// pointers, so a text put together at run time has to be a static string declared before the rows,
// never a temporary.
const std::vector<CHostOption>& HostOptionTable()
{
    // The words come from the functions that also word the error messages, so the help and the
    // setters' errors name the same choices.
    static const std::string presets = CameraPresetWords("|", "|");
    static const std::string heatmaps = HeatMeasureWords("|", "|");
    static const std::string colours = ColourByWords("|", "|");
    // The default is written into the text from the constant, so changing the constant changes the
    // help too.
    static const std::string timeoutHelp =
        "end the run when a plugin entry runs longer than\n"
        "SECONDS, naming the plugin and the entry; 0 for no\n"
        "limit (default: " +
        std::to_string(DEFAULT_DRAW_TIMEOUT) +
        " for Draw3D and Draw2D, none for\n"
        "the others; the window's file prompt does not count)\n";
    static const std::string mapStyles = MapStyleWords("|", "|");
    // The extensions come from the list that FindMapFile searches, in the same order.
    static const std::string mapsHelp =
        "after each load, draw the map its recording names:\n"
        "DIR/MAPNAME." +
        MapExtensionWords() + ",\nthe first found (a MAPNAME with '/' or \"..\" is refused)\n";
    // A row holds the short name or null, the long name, up to two forms of the value each with
    // its help, whether the option may be repeated, where it may be given, and the setter. An
    // option without a value has null as the name of its form. An option with two forms, such as
    // --modules, still has one setter, which must tell the forms apart or accept both.
    static const std::vector<CHostOption> rows = {
        {"-m",
         "--modules",
         {{"DIR",
           "module search path, repeatable; plugins found in an\n"
           "earlier DIR come first (default: the 'modules' folder\n"
           "beside the program, else the installed\n"
           "../lib/vekhost/modules/)\n"},
          {"FILE",
           "a module file, loaded alone (not its folder), after the\n"
           "folders are scanned: its plugin comes before theirs, and\n"
           "earlier FILEs before later ones\n"}},
         true,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             // Checked in a local first, so that a refused empty value adds no entry to the list.
             std::string folder;
             if (!SetText(folder, v, "--modules", error))
                 return false;
             // Folders and module files go into the same list in the order given. The order has to
             // be kept, because earlier ones come first when plugins are chosen.
             o.modulePaths.push_back(folder);
             return true;
         }},
        {"-c",
         "--config",
         {{"FILE", "module configuration file (XML)\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             return SetText(o.configFile, v, "--config", error);
         }},
        {"-p",
         "--plugin",
         {{"NAME",
           "the plugin the actions go to, by the name of the\n"
           "plugin API it provides, e.g. vyrview (default: the\n"
           "only or first plugin)\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             return SetText(o.pluginName, v, "--plugin", error);
         }},
        {"-o",
         "--render",
         {{"FILE", "after the actions, render the 3D view to a PNG file\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             // Only an empty name is refused here; the .png ending is the business of
             // CheckPictureName.
             return SetText(o.renderFile, v, "--render", error);
         }},
        {nullptr,
         "--size",
         {{"WxH", "size of the rendered view (default 1024x768)\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             if (ParseSize(v, o.view.width, o.view.height))
                 return true;
             // The numbers here repeat the range in ParseDimension; change both together.
             error = "bad size '" + v + "' (expected WxH, each 1 to 16384, e.g. 1024x768)";
             return false;
         }},
        {nullptr,
         "--camera",
         {{"X,Y,Z,YAW,PITCH",
           "camera position and angles in degrees: yaw turns from +X\n"
           "towards +Y, positive pitch looks up (default: a camera\n"
           "that frames what the plugins draw)\n"},
          {presets.c_str(),
           "look at the 3D view from above, the front or the side\n"
           "with an orthographic projection, framed (as the XY, XZ\n"
           "and YZ views show it), or through the framing camera\n"}},
         false,
         RUN_AND_VIEW,
         SetCamera},
        {nullptr,
         "--allow-empty",
         {{nullptr,
           "write the -o picture even when nothing was drawn in\n"
           "the 3D view\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::allowEmpty, o); }},
        {nullptr,
         "--no-marks",
         {{nullptr,
           "no start (green), end (white) and direction marks on\n"
           "the line strips drawn in the 3D view\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) {
             // Written out because this option clears its field, while SetFlag can only set one.
             o.view.marks = false;
             return true;
         }},
        {nullptr,
         "--exact-lines",
         {{nullptr,
           "hand the renderer every vertex of the plugins' line\n"
           "strips; by default a vertex within a quarter of a pixel\n"
           "of the last one drawn is left out, which changes no\n"
           "more than a line's edge pixels and keeps long paths\n"
           "fast\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CViewSettings::exactLines, o); }},
        {nullptr,
         "--mark",
         {{"N",
           "a cyan cross on vertex N (from 0) of the first line\n"
           "strip drawn in the 3D view\n"},
          {}},
         false,
         RUN_AND_VIEW,
         SetMark},
        {nullptr,
         "--compare",
         {{nullptr,
           "keep what was drawn before each load as a layer of its\n"
           "own colour, named in a legend (the newest stays the\n"
           "plugin's own); stats lists each layer\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::compare, o); }},
        {nullptr,
         "--layer",
         {{"NAME",
           "measure: the layer of --compare (named after its file)\n"
           "whose first line strip measure is about\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             // The name cannot be compared with the layers yet, since they come into being only
             // when the actions load files. The measure action hands it on to PrintMeasure.
             return SetText(o.layer, v, "--layer", error);
         }},
        {nullptr,
         "--map",
         {{"FILE",
           "draw the level's mesh (OBJ, PLY, glTF/GLB, FBX, 3DS and\n"
           "the other formats assimp reads) under the paths in the\n"
           "3D view, lit from the camera, with depth: a path behind\n"
           "a wall is hidden; the paths are framed, the map alone\n"
           "only when nothing else is drawn\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             // Whether the file exists or can be read is not looked at during parsing.
             return SetText(o.mapFile, v, "--map", error);
         }},
        {nullptr,
         "--maps",
         {{"DIR", mapsHelp.c_str()}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             return SetText(o.mapsDir, v, "--maps", error);
         }},
        {nullptr,
         "--map-style",
         {{mapStyles.c_str(), "how the map is drawn (default: shaded; G in the\nwindow cycles)\n"}, {}},
         false,
         RUN_AND_VIEW,
         SetMapStyle},
        {nullptr,
         "--see-through",
         {{nullptr, "draw the paths over the map where they pass behind it\n(X in the window)\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CViewSettings::mapSeeThrough, o); }},
        {nullptr,
         "--heatmap",
         {{heatmaps.c_str(),
           "draw the 3D view as a heatmap of every run loaded (each\n"
           "load kept as with --compare), from above or the --camera\n"
           "side: time spent (nodes per cell) or traffic (how many\n"
           "runs pass a cell, each once, the cells crossed between\n"
           "two nodes too), on a ramp from 1 to the largest count\n"
           "(logarithmic), with a scale bar of the counts\n"},
          {}},
         false,
         RUN_AND_VIEW,
         SetHeatmap},
        {nullptr,
         "--heatmap-cell",
         {{"UNITS",
           "the heatmap's cell size in world units (default: about a\n"
           "hundredth of the runs' extent, a round number)\n"},
          {}},
         false,
         RUN_AND_VIEW,
         SetHeatmapCell},
        {nullptr,
         "--colour",
         {{colours.c_str(),
           "colour the paths along a ramp, with a scale bar: the\n"
           "--compare layers and the shown file, which the host then\n"
           "draws itself from the plugin's vertices; speed is\n"
           "|p[i] - p[i-1]| / (n[i] - n[i-1]) for positions p and\n"
           "node numbers n, in units per node number, or in units/s\n"
           "(times 1000 / pmove_msec) when the recording has\n"
           "pmove_fixed set and pmove_msec above 0; time counts from\n"
           "the first node the same way; height is z\n"},
          {}},
         false,
         RUN_AND_VIEW,
         SetColour},
        {nullptr,
         "--rate",
         {{"HZ",
           "nodes a second to play a recording back at when its\n"
           "header does not fix one (pmove_fixed); a fixed one\n"
           "plays one node per pmove_msec (default 125)\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             return SetPositive(o.rate, v, MAX_RATE, "rate", error);
         }},
        {nullptr,
         "--animate",
         {{"OUT",
           "after the actions, write the path played back in the\n"
           "3D view, with --camera and --size: OUT.mp4 (H.264, or\n"
           "MPEG-4 part 2 where libavcodec has no H.264 encoder),\n"
           "OUT.webm (VP8), OUT.gif, or OUT.png as the numbered\n"
           "PNG pictures OUT-0000.png, OUT-0001.png...; a\n"
           "progress bar when standard error is a terminal\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             // The ending, which decides the kind of animation, is judged separately by
             // CheckAnimationName.
             return SetText(o.animateFile, v, "--animate", error);
         }},
        {nullptr,
         "--animate-fps",
         {{"N", "the animation's frames a second (default 30)\n"}, {}},
         false,
         RUN_AND_VIEW,
         SetAnimateFps},
        {nullptr,
         "--animate-seconds",
         {{"S",
           "the animation's length in seconds (default: the whole\n"
           "path at the recorded rate)\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string& v, std::string& error) {
             // Zero is refused, so the whole path is asked for by leaving the option out, not by
             // giving 0.
             return SetPositive(o.animateSeconds, v, MAX_ANIMATE_SECONDS, "length", error);
         }},
        {nullptr,
         "--gl-trace",
         {{nullptr,
           "print every GL call a plugin makes on standard output,\n"
           "e.g. glBegin(GL_LINE_STRIP), glVertex3fv(1.5, -2, 3)\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::glTrace, o); }},
        {nullptr,
         "--key",
         {{"NAME=VALUE",
           "set a project key, repeatable (basepath defaults to\n"
           "the current folder with a trailing '/'; other keys\n"
           "are unset)\n"},
          {}},
         true,
         RUN_AND_VIEW,
         SetKey},
        {nullptr,
         "--file-types",
         {{nullptr, "list the file types the plugins register\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::fileTypes, o); }},
        {"-q",
         "--quiet",
         {{nullptr, "no module-system log lines (vekhost's own still show)\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::quiet, o); }},
        {nullptr,
         "--no-console",
         {{nullptr,
           "leave the plugin's console lines out of standard output\n"
           "(for batch runs; the window's status line still shows\n"
           "them)\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::noConsole, o); }},
        {"-v",
         "--verbose",
         {{nullptr,
           "every module-system log line; by default only its\n"
           "failures show: \"ERROR: \" lines and the loader's\n"
           "reports, each with its indented lines\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::verbose, o); }},
        {nullptr,
         "--keep-loaded",
         {{nullptr,
           "keep modules mapped when they are unloaded, so that\n"
           "valgrind and sanitizer reports at exit can name\n"
           "plugin functions\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::keepLoaded, o); }},
        {nullptr,
         "--allow-untrusted-modules",
         {{nullptr,
           "load modules that others may write (or that another\n"
           "user owns, when running as root), that lie in such a\n"
           "folder or are reached through one, or whose libraries\n"
           "do; by default they are refused\n"},
          {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) {
             return SetFlag(&CHostOptions::allowUntrustedModules, o);
         }},
        {nullptr, "--timeout", {{"SECONDS", timeoutHelp.c_str()}, {}}, false, RUN_AND_VIEW, SetTimeout},
        {nullptr,
         "--version",
         {{nullptr, "vekhost's version and the module interface version\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::version, o); }},
        {nullptr,
         "--watch",
         {{nullptr, "view: load the file again when it changes on disk\n"}, {}},
         false,
         SCOPE_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::watch, o); }},
        {nullptr,
         "--fps",
         {{nullptr, "view: show each frame's time in the status line\n"}, {}},
         false,
         SCOPE_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::fps, o); }},
        {nullptr,
         "--reload",
         {{nullptr,
           "view: when a loaded module file is rebuilt (or on\n"
           "Ctrl+R), shut the modules down, start them again and\n"
           "load the shown file again (none shown: run the\n"
           "actions again), keeping the window, camera and\n"
           "layers; a crash in a module's code drops the modules\n"
           "until the next build\n"},
          {}},
         false,
         SCOPE_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::reload, o); }},
        {"-h",
         "--help",
         {{nullptr, "this text\n"}, {}},
         false,
         RUN_AND_VIEW,
         [](CHostOptions& o, const std::string&, std::string&) { return SetFlag(&CHostOptions::help, o); }},
    };
    return rows;
}

namespace
{

bool ParseDimension(const std::string& text, int& value)
{
    int64_t v;
    // Digits only, so "+5" and " 5" fail as well as "0" and "16385". The upper bound also makes
    // the cast to int below lossless.
    if (!IsPlainDecimal(text, "0123456789") || !ParseInt(text, 1, 16384, v))
        return false;
    value = (int)v;
    return true;
}

// A camera coordinate within the scene's limit, or an angle of at most a
// full turn either way.
bool ParseCameraValue(const std::string& text, float limit, float& value)
{
    // The bounds belong to the range, so angles of 360 and -360 both pass. A number out of range
    // may already have been written to value, so callers must not use it after a false.
    return IsPlainDecimal(text, "0123456789+-.eE") && ParseFloat(text, value) && value >= -limit && value <= limit;
}

bool IsExistingFile(const std::string& path)
{
    struct stat st;
    // Anything but a folder counts, a FIFO too, and links are followed. That is enough here, as
    // the answer only picks the wording of an error.
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Picks the most helpful message for a word that is no action. It has no effect on the parse,
// which ends in every case.
std::string UnknownAction(const std::string& word)
{
    // Asked before the file test, so a file named "view" in the current folder does not hide the
    // advice about the subcommand. "vekhost -q view" ends up here, because the word no longer
    // comes first.
    if (FindSubcommand(word) != SUBCOMMAND_NONE)
        return "'" + word + "' is a subcommand and comes first, before the options: vekhost " + word + " ...";
    // The usual slip is to give a file without an action: for an existing file "demo" the message
    // spells out 'load demo'.
    if (IsExistingFile(word))
        return "unknown action '" + word + "'; to load the file, write 'load " + word + "'";
    return "unknown action '" + word + "'";
}

// Reads one action and its argument from argv, advancing i past them; after
// "--" an optional argument may start with '-'.
bool ParseAction(int argc, char** argv, int& i, bool optionsEnded, CHostOptions& options, std::string& error)
{
    std::string word = argv[i];
    const CActionDef* def = FindAction(word);
    if (!def)
    {
        error = UnknownAction(word);
        return false;
    }
    // Starts with no argument and empty texts, which is how an action without an argument stays.
    CHostAction action = {def, false, "", ""};
    bool hasNext = i + 1 < argc;
    // For a pair both words must exist: with argc 4 and "measure" at index 2, only index 3 is
    // left, and 2 + 2 >= 4 reports the missing number.
    if ((def->argument == ARGUMENT_REQUIRED && !hasNext) || (def->argument == ARGUMENT_PAIR && i + 2 >= argc))
    {
        error = def->missing;
        return false;
    }
    if (def->argument == ARGUMENT_PAIR)
    {
        action.hasArgument = true;
        // The words are taken as they are, even when they start with '-' or are action words. The
        // index stops on the last word used; the loop in ParseOptions steps past it.
        action.argument = argv[++i];
        action.second = argv[++i];
    }
    // A required argument is also taken unseen, so "command draw" dispatches the text "draw". An
    // optional one gives way to an action or an option: "load draw" is a load without a file
    // followed by a draw, and "load -q" leaves -q to be read as an option. After "--", "load -q"
    // takes -q as the file. hasNext has to be tested before the next word is looked at.
    if (def->argument == ARGUMENT_REQUIRED ||
        (def->argument == ARGUMENT_OPTIONAL && hasNext && !FindAction(argv[i + 1]) &&
         (optionsEnded || argv[i + 1][0] != '-')))
    {
        action.hasArgument = true;
        action.argument = argv[++i];
    }
    // Runs before the action is queued, so handlers such as Measure can rely on texts that passed.
    // Most rows have no check and leave the pointer null.
    if (def->check && !def->check(action, error))
        return false;
    options.actions.push_back(action);
    return true;
}

} // namespace

// Built once and kept, so the reference stays good. FindSubcommand searches this table, so a new
// row is enough for its word to be recognised.
const std::vector<CSubcommandDef>& SubcommandTable()
{
    static const std::vector<CSubcommandDef> subcommands = {
        {SUBCOMMAND_VIEW, "view", "[options] [action]..."},
        {SUBCOMMAND_NEW_PLUGIN, "new-plugin", "NAME DIR"},
        {SUBCOMMAND_VALIDATE, "validate", "[options] MODULE.so..."},
        {SUBCOMMAND_EXPORT, "export", "[options] RECORDING..."},
    };
    return subcommands;
}

ESubcommand FindSubcommand(const std::string& word)
{
    for (const CSubcommandDef& subcommand : SubcommandTable())
        if (word == subcommand.word)
            return subcommand.kind;
    // An ordinary answer, not an error: most words are actions, options or files.
    return SUBCOMMAND_NONE;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    // Splits at the first small 'x'. "1x2x3" leaves "2x3" as the height, which fails the digit
    // test, and "x768" fails on its empty width. "1024X768" has no separator at all.
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Both halves are read into locals, so "800xabc" does not leave a new width beside the old
    // height.
    int w, h;
    if (!ParseDimension(text.substr(0, x), w) || !ParseDimension(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

// Takes exactly five fields, three coordinates and then yaw and pitch, and writes the pose only
// when all of them passed.
bool ParseCamera(const std::string& text, CCameraPose& pose)
{
    float values[5];
    size_t start = 0;
    for (int n = 0; n < 5; n++)
    {
        size_t comma = text.find(',', start);
        bool last = n == 4;
        // Each of the first four fields must end with a comma and the fifth must not. "1,2,3,4"
        // fails at n = 3, where no comma is left, and "1,2,3,4,5,6" fails at n = 4, where one
        // still follows.
        if ((comma == std::string::npos) != last)
            return false;
        std::string field = text.substr(start, last ? std::string::npos : comma - start);
        // Fields 0 to 2 are held to the scene's limit, 3 and 4 to a full turn. An empty field, as
        // in "1,,3,4,5", is refused here as well.
        if (!ParseCameraValue(field, n < 3 ? SCENE_LIMIT : 360.0f, values[n]))
            return false;
        // In "-300,-300,200,45,-25" the first comma is at 4, so the next field starts at 5. After
        // the last field comma is npos and the sum wraps to 0, which is harmless because the loop
        // ends.
        start = comma + 1;
    }
    pose.origin[0] = values[0];
    pose.origin[1] = values[1];
    pose.origin[2] = values[2];
    pose.yaw = values[3];
    pose.pitch = values[4];
    return true;
}

bool CheckPictureName(const std::string& path, std::string& error)
{
    // The length test keeps the pointer inside the text and asks for at least one character before
    // the ending: ".png" alone is refused, "a.PNG" passes.
    if (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0)
        return true;
    error = "'" + path + "' does not end in .png: -o writes PNG pictures only";
    return false;
}

// Preset words are tried before a pose. Each form undoes the other: a preset clears hasPose, and a
// pose puts the preset back to perspective, so the two never contradict each other.
bool ParseCameraOption(const std::string& text, bool& hasPose, CCameraPose& pose, ECameraPreset& preset)
{
    if (const CCameraPresetDef* def = CameraPresetByWord(text))
    {
        preset = def->preset;
        hasPose = false;
        return true;
    }
    // Set before the pose is parsed, so a text that is neither form still changes preset and
    // clears hasPose. Callers must treat false as the end, as SetCamera does.
    preset = PRESET_PERSPECTIVE;
    hasPose = ParseCamera(text, pose);
    return hasPose;
}

bool ParseOptions(int argc, char** argv, CHostOptions& options, std::string& error)
{
    static const COptionRules RULES = {true, true, false};
    // The rows of the options read so far, newest last; ReadOption adds to it.
    std::vector<const CHostOption*> given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++)
    {
        std::string arg = argv[i];
        // Only the first "--" has this meaning. A second one is handled as an action word and
        // refused, unless the action before it takes it as its argument.
        if (arg == "--" && !optionsEnded)
        {
            optionsEnded = true;
            continue;
        }
        // An empty word and a single "-" are no options, so they go to ParseAction and are refused
        // there as unknown actions.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            if (!ParseAction(argc, argv, i, optionsEnded, options, error))
                return false;
            continue;
        }
        if (ReadOption(HostOptionTable(), RULES, argc, argv, i, given, options, error) != OPTION_TAKEN)
            return false;
        // Looks at the row just read, so it must stay after ReadOption has succeeded. The scopes
        // are compared as a whole: --watch, allowed in the view alone, sets the flag, while -q,
        // allowed in both, does not. Once set it stays set, so "--watch -q" still counts as
        // view-only.
        options.viewOnlyGiven = options.viewOnlyGiven || given.back()->scopes == SCOPE_VIEW;
    }
    return true;
}
