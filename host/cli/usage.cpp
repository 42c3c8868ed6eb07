/*
 * Puts together the text of vekhost's help and holds its usage and version lines. HostHelpText
 * joins literals laid out by hand with parts built at each call from the tables of subcommands,
 * options, actions and camera presets, so a new table entry reaches the help without an edit here.
 * Options and actions are set in two columns that share HELP_COLUMN, the view window's paragraph
 * goes through Flowed, and the other literals appear exactly as typed. The pieces carry their own
 * line breaks and blank lines, so a change to the start or end of one shows at its seam with the
 * next.
 */
#include "options.h"

#include <algorithm>

#include "vonex_version.h"

// A const at namespace scope is internal to its file unless an extern declaration comes before it,
// so other files can link to this and the version text only when a header included above declares
// them.
const char* const VEKHOST_USAGE = "usage: vekhost [options] [action]...   (vekhost --help for more)\n";

// The version macros have to expand to string literals, since the pieces are joined by the
// compiler as adjacent literals.
const char* const VEKHOST_VERSION_TEXT = "vekhost " VONEX_VERSION_STRING "\n"
                                         "module interface version " VONEX_INTERFACE_VERSION "\n";

namespace
{

// The leading line break sets a blank line after the usage lines, which end in a line break of
// their own.
const char* const HELP_INTRODUCTION =
    "\n"
    "A headless editor host: loads editor plugins through the Vonex module server,\n"
    "runs their commands and renders the 3D view with OpenGL (Mesa's OSMesa), no\n"
    "display needed.\n"
    "\n"
    "options:\n";

// The entry for "--" is aligned by hand with the column HELP_COLUMN gives the options and actions;
// a change of that constant has to be repeated here.
const char* const HELP_BEFORE_ACTIONS =
    "\n"
    "  --                    the end of the options: every word after it is an\n"
    "                        action or its argument\n"
    "\n"
    "actions, run in order on the chosen plugin:\n";

// Ends with an empty line, so that the view paragraph, which has no break of its own in front,
// starts a new paragraph.
const char* const HELP_AFTER_ACTIONS =
    "\n"
    "With no action and a terminal on standard input, vekhost is interactive: it\n"
    "shows the plugin's menu, runs the item picked by number or name, asks for a\n"
    "file when a command opens the file dialog (an empty answer cancels), 'd'\n"
    "redraws, 'q' or the end of input quits.\n"
    "\n"
    "new-plugin NAME DIR writes a plugin project named NAME into DIR (a new or\n"
    "empty folder): its source, a CMakeLists.txt that builds it against the\n"
    "installed SDK and tests that run it in vekhost (see its README.md). NAME is\n"
    "a letter, then letters, digits, '_' or '-'. Exit status 1 when DIR cannot\n"
    "be written, 2 for a bad NAME.\n"
    "\n";

// The view window's paragraph up to the presets, each line as the help shows
// it; from the presets' looks on, the paragraph is flowed, so that the words
// of a preset added to the table find their place.
const char* const HELP_VIEW_KEYS =
    "vekhost view [options] [action]... runs the actions, then shows the views in\n"
    "a window until it is closed: 1-4 show the 3D, XY top, XZ front or YZ side\n"
    "view, Tab all four; a drag orbits the 3D view or pans a 2D one, a right or\n"
    "middle drag pans, the wheel zooms towards the pointer, F frames, R resets,\n"
    "the arrows and +/- move the camera; M or a right click opens the plugin's\n"
    "menu (a file dialog asks in the window, Tab completes); a file dropped on\n"
    "the window is loaded; S writes the view to a PNG beside the recording; Q or\n"
    "Escape quits. ";

// The rest of the view window's paragraph, flowed after the presets' looks.
const char* const HELP_VIEW_AFTER_PRESETS =
    "; [ and ] (Shift: ten at a time), Home and End or a drag on the bar at the "
    "bottom move the cross along the path; Space plays it at the recorded rate (see --rate) or pauses, comma and "
    "period play slower or faster (x1/4 to x16), O loops; with --compare every layer's cross plays in step, node "
    "by node, and the status line tells each layer's lead or lag in nodes and distance along; L shows or hides "
    "the layers of --compare, K the marks; Ctrl+R reloads "
    "the modules (see --reload); H, ? or F1 lists every key. It needs a display (DISPLAY or WAYLAND_DISPLAY).\n"
    "\n";

// Not passed through Flowed, which would drop the indentation of the exit statuses and examples;
// its lines have to be broken by hand.
const char* const HELP_AFTER_VIEW =
    "In the view's 3D view a click picks the vertex nearest to it, a few pixels at\n"
    "most, of any line strip or layer: the status line shows its layer, node,\n"
    "position and distance along; a Shift-click picks a second and shows the\n"
    "straight distance, height difference, path length and node count between the\n"
    "two. Both are marked in the picture; a click away from every path drops them.\n"
    "\n"
    "Rendering uses Mesa's software drivers: GALLIUM_DRIVER, when set, must be\n"
    "llvmpipe or softpipe.\n"
    "\n"
    "Output: the plugins' console on standard output exactly as printed; message\n"
    "boxes as their caption in brackets and their text; the GL trace on standard\n"
    "output; module-system log lines and vekhost's own messages on standard error.\n"
    "When a module cannot be loaded or resolved, vekhost adds a line per cause\n"
    "after the module system's: a requirement nothing provides (and the names it\n"
    "could have meant), whose table size is whose, a refusing RequestAPI, plugin\n"
    "table entries left null, a missing entry function, an undefined symbol. A\n"
    "plugin that crashes gets one line naming it and what ran (its command,\n"
    "Draw3D, VEKPlug_Init...), and the signal ends vekhost as usual. Standard\n"
    "output is flushed before every plugin call and after every console line.\n"
    "\n"
    "exit status:\n"
    "  0  everything ran\n"
    "  1  no plugin could be loaded or resolved, the plugin named by -p is not\n"
    "     there, the module configuration file is unreadable, the view could\n"
    "     not be rendered or written, load went to a plugin without \"LOAD...\",\n"
    "     a file named by load or answer could not be opened (a line says why,\n"
    "     before the plugin is called with it all the same), or -o found nothing\n"
    "     drawn in the 3D view (no picture is written, an old one is kept; see\n"
    "     --allow-empty); --animate as -o, and also when its folder cannot be\n"
    "     written or this vekhost was built without FFmpeg's libraries\n"
    "  2  usage error: unknown option or action, missing or bad value, an option\n"
    "     that takes a value given twice, -o without .png, unwritable render path,\n"
    "     --animate without .mp4, .webm, .gif or .png\n"
    "  a plugin that crashes ends vekhost with its signal (128+N in a shell)\n"
    "\n"
    "vekhost validate checks plugin modules the way vekhost loads and drives them,\n"
    "each check in a child process of its own with a time limit, and says what is\n"
    "wrong and how to fix it: PASS, FAIL, WARN or SKIP per check, exit status 1\n"
    "when one failed (vekhost validate --help for its options and checks).\n"
    "\n"
    "vekhost export RECORDING... writes each recording's path for other tools: CSV\n"
    "(node, x, y, z, distance along, speed), JSON (the header and stats), PLY, OBJ,\n"
    "glTF or GLB, chosen by -o's extension or --format, every number exact (vekhost\n"
    "export --help for its options and formats).\n"
    "\n"
    "examples:\n"
    "  vekhost load run.vyr_3.dat -o run.png\n"
    "      load a recording (vyrview prints its header), render it\n"
    "  vekhost --camera top --compare load a.dat load b.dat stats -o ab.png\n"
    "      two runs from above in one picture, with their lengths and extents\n"
    "  for f in *.dat; do vekhost -q load \"$f\" -o \"${f%.dat}.png\" || echo \"$f\"; done\n"
    "      render many recordings, naming those that failed\n"
    "  vekhost -q --gl-trace load run.vyr_3.dat draw\n"
    "      the GL calls of one redraw\n"
    "  vekhost -q --gl-trace load good.dat load broken.dat draw\n"
    "      what a failed load leaves on screen\n"
    "  vekhost --camera 0,0,64,45,-20 --size 640x480 load run.dat -o view.png\n"
    "      render from a chosen camera\n"
    "  vekhost -m ./my-plugins/ -p hello commands modules\n"
    "      try an outside plugin\n"
    "  vekhost -m build/hello.so answer map.dat command \"Open...\"\n"
    "      one module file, its file dialog answered\n"
    "  valgrind --leak-check=full vekhost --keep-loaded -m build/hello.so info\n"
    "      leaks with the plugin's function names\n"
    "  vekhost\n"
    "      the interactive menu\n"
    "  vekhost --compare load a.dat load b.dat --animate race.mp4\n"
    "      two runs racing as ghosts, written as a video (H.264)\n"
    "  vekhost load run.vyr_3.dat measure 0 250\n"
    "      where nodes 0 and 250 lie, and the way between them\n"
    "  vekhost export -o run.csv run.vyr_3.dat\n"
    "      the path as CSV, for a spreadsheet or pandas\n"
    "  vekhost view --watch load run.vyr_3.dat\n"
    "      look around a recording, following it as it is written\n";

// The column where the options' and actions' texts start.
const size_t HELP_COLUMN = 24;
// Takes the same column as ActionLines, so that both lists line up in one help text.
const COptionLayout HELP_LAYOUT = {HELP_COLUMN, 0, true};

// The width the help's flowed paragraphs keep within.
const size_t HELP_WIDTH = 76;

// Each of the text's lines broken before the word that would pass width.
std::string Flowed(const std::string& text, size_t width)
{
    // line holds the finished words of the current output line, word the one still being read; a
    // word is placed only at its end, when its length is known.
    std::string flowed, line, word;
    // The added line break ends the last word and line within the loop, so no leftover needs
    // handling after it.
    for (char c : text + "\n")
    {
        if (c != ' ' && c != '\n')
        {
            word += c;
            continue;
        }
        // The 1 is the space before the word. With width 10, "one two three four" becomes "one
        // two" (adding "three" would make 13) and "three four" (exactly 10, which still fits). An
        // empty line takes its word whatever its length, so a word longer than width stands alone
        // and unbroken.
        if (!line.empty() && line.size() + 1 + word.size() > width)
        {
            flowed += line + "\n";
            line.clear();
        }
        // An empty word at the start of a line adds nothing, so indentation is lost; between
        // words, a second space is kept.
        line += (line.empty() ? "" : " ") + word;
        word.clear();
        // Line breaks in the text are kept, not refilled: a typed line that is too long is split
        // and leaves a short line behind it.
        if (c == '\n')
        {
            flowed += line + "\n";
            line.clear();
        }
    }
    // The text's own last line break, and the one added above.
    flowed.resize(flowed.size() - 1);
    // At least the added line break was written, so the size is never zero at the resize, even for
    // an empty text. A text ending in a line break keeps it, and one without gains none.
    return flowed;
}

// "Shift+1-4 (or T, top and back) look at the 3D view through\nthe
// perspective camera or from above, the front or the side": the presets'
// keys in order, then how each looks.
std::string PresetPassage()
{
    // Start at the opposite ends of the digits, so that the first preset's key replaces both.
    char first = '9', last = '0';
    std::string cameras, sides;
    std::vector<const char*> orthographic;
    // The cast needs the presets' values to run from 0 without gaps up to PRESET_COUNT.
    for (int i = 0; i < PRESET_COUNT; i++)
    {
        const CCameraPresetDef& preset = CameraPreset((ECameraPreset)i);
        // Only the lowest and highest key are kept, so the range printed is true as long as the
        // presets' keys are consecutive digits; their order in the table doesn't matter.
        first = std::min(first, preset.key);
        last = std::max(last, preset.key);
        if (preset.orthographic)
            orthographic.push_back(preset.side);
        else
            cameras += std::string(cameras.empty() ? "" : " or ") + "the " + preset.word + " camera";
    }
    // For three sides the separators are nothing, ", " and " or ", giving "above, the front or the
    // side"; for two, just " or ".
    for (size_t n = 0; n < orthographic.size(); n++)
        sides += (n == 0 ? "" : n + 1 == orthographic.size() ? " or " : ", ") + std::string(orthographic[n]);
    // The std::string around the first literal is needed: a char added to a bare literal would
    // move its pointer instead of appending the key.
    return std::string("Shift+") + first + "-" + last + " (or T, top and back) look at the 3D view through\n" +
           cameras + " or from " + sides;
}

// Joins the three parts before flowing them, so that lines break across the seams. The space
// ending HELP_VIEW_KEYS keeps its last word apart from "Shift+", while the semicolon opening
// HELP_VIEW_AFTER_PRESETS attaches to the last side's name.
std::string ViewParagraph()
{
    return Flowed(HELP_VIEW_KEYS + PresetPassage() + HELP_VIEW_AFTER_PRESETS, HELP_WIDTH);
}

// One line for the plain call, then one for each subcommand in table order, indented by seven
// spaces, the length of "usage: ", so that every "vekhost" stands in the same column.
std::string UsageLines()
{
    std::string lines = "usage: vekhost [options] [action]...\n";
    for (const CSubcommandDef& subcommand : SubcommandTable())
        lines += std::string("       vekhost ") + subcommand.word + " " + subcommand.synopsis + "\n";
    return lines;
}

// Sets each action's synopsis in the left column and its help in the right, in table order. The
// help has to bring its own final line break, or the next action would continue on the same line.
std::string ActionLines()
{
    // Left unset because ActionDefs fills it in; it has no meaning before that call.
    int count;
    const CActionDef* defs = ActionDefs(count);
    std::string text;
    for (int i = 0; i < count; i++)
    {
        std::string line = std::string("  ") + defs[i].synopsis;
        // Pads the synopsis up to the text column: "draw" with its two leading spaces takes 6
        // characters and gets 18 more. resize also cuts, so a synopsis has room for 22 characters,
        // and fewer if a gap is to remain before the help.
        line.resize(HELP_COLUMN, ' ');
        // Copied character by character to indent the help's further lines to the same column. The
        // look at c[1] leaves the final line break without an indent, which would otherwise push
        // the next action's line to the right; at the last character it reads the terminator.
        for (const char* c = defs[i].help; *c; c++)
        {
            line += *c;
            if (*c == '\n' && c[1])
                line += std::string(HELP_COLUMN, ' ');
        }
        text += line;
    }
    return text;
}

} // namespace

// Builds the whole help anew at each call and leaves printing to the caller. The order of the
// parts matters, as each heading closes the literal in front of the list it names.
std::string HostHelpText()
{
    return UsageLines() + HELP_INTRODUCTION + OptionHelp(HostOptionTable(), HELP_LAYOUT) + HELP_BEFORE_ACTIONS +
           ActionLines() + HELP_AFTER_ACTIONS + ViewParagraph() + HELP_AFTER_VIEW;
}
