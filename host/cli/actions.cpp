/*
 * Holds the table of action words and the functions that carry them out on a host session. A row
 * joins a word with its argument rule, its --help text, its usage error and its handler. The
 * option parser finds the row with FindAction and stores it in the action; RunActionList then
 * calls the handlers in order through RunAction. They all work on the one session, so order
 * matters: an "answer" has to stand before the action that opens the dialog.
 */
#include "actions.h"

#include <stdio.h>

#include "numparse.h"
#include "recordingset.h"
#include "services/plugincall.h"
#include "services/terminaltext.h"
#include "session.h"
#include "session/pluginmanager.h"

namespace
{

// The match is exact, dots and case included: a plugin that lists "Load" does not have "LOAD...".
bool HasItem(const std::vector<std::string>& items, const std::string& item)
{
    for (const std::string& each : items)
        if (each == item)
            return true;
    return false;
}

bool Load(CHostSession& session, const CHostAction& action, std::string& error)
{
    // The list is fetched once and serves both this test and session.Load below.
    std::vector<std::string> commands = session.CommandList();
    if (!HasItem(commands, "LOAD..."))
    {
        error = "plugin '" + session.Plugin().name + "' has no \"LOAD...\" command (try 'commands')";
        return false;
    }
    // The outcome of this check is not used here: the load goes on either way.
    if (action.hasArgument)
        session.CheckNamedFile(action.argument);
    // Null means that no file was named, which is not the same as an empty name.
    session.Load(action.hasArgument ? action.argument.c_str() : nullptr, commands);
    return true;
}

bool LoadAll(CHostSession& session, const CHostAction& action, std::string& error)
{
    // The set is expanded before anything is loaded, so an argument that gives no set leaves the
    // session as it was.
    std::vector<std::string> files;
    if (!RecordingSet(action.argument, files, error))
        return false;
    // Each file becomes a "load" action of its own, exactly as if it had been written on the
    // command line. The first one refused ends the loop, while the loads before it stay done.
    for (const std::string& file : files)
        if (!Load(session, {FindAction("load"), true, file}, error))
            return false;
    return true;
}

// Returns true whatever the command did, so that the table's handlers fit in one expression. A
// plugin call that threw is noticed by RunActionList, through its counter.
bool Dispatched(CHostSession& session, const char* command)
{
    session.Dispatch(command);
    return true;
}

bool Answer(CHostSession& session, const CHostAction& action, std::string&)
{
    // Only the bare word cancels: "./cancel" is a different text and so goes on as a file name.
    bool cancel = action.argument == "cancel";
    if (!cancel)
        session.CheckNamedFile(action.argument);
    session.Core().AnswerNextDialog(cancel ? nullptr : action.argument.c_str());
    return true;
}

bool ParseNodeNumber(const std::string& text, size_t& node)
{
    int64_t n;
    // The digit test comes first and refuses signs and blanks, so "250" passes while "-1", "+1"
    // and an empty text fail. On failure node keeps its old value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || !ParseInt(text, 0, INT32_MAX, n))
        return false;
    node = (size_t)n;
    return true;
}

// The parser calls this through the table row, before any action runs, so a mistyped number is
// reported before time is spent on loading. The parsed value is dropped; only the texts are kept
// in the action.
bool CheckMeasure(const CHostAction& action, std::string& error)
{
    size_t node;
    for (const std::string* text : {&action.argument, &action.second})
        if (!ParseNodeNumber(*text, node))
        {
            error = "bad node '" + *text + "' for measure (expected a node number from 0, e.g. 250)";
            return false;
        }
    return true;
}

bool Measure(CHostSession& session, const CHostAction& action, std::string& error)
{
    size_t a = 0, b = 0;
    // The results can be ignored because CheckMeasure has already accepted both texts. An action
    // built without that check would silently measure node 0.
    ParseNodeNumber(action.argument, a);
    ParseNodeNumber(action.second, b);
    return session.Views().PrintMeasure(a, b, session.Options().layer, error);
}

bool PrintCommands(CHostSession& session, const CHostAction&, std::string&)
{
    for (const std::string& item : session.CommandList())
        PrintfTerminalText(stdout, "%s\n", item.c_str());
    return true;
}

bool ListModules(CHostSession& session, const CHostAction&, std::string&)
{
    session.ListModules();
    return true;
}

// The actions in the order --help lists them.
const CActionDef ACTIONS[] = {
    {"load", ARGUMENT_OPTIONAL, "load FILE | load",
     "\"LOAD...\", its file dialog answered with FILE, or\n"
     "cancelled when no FILE follows (write ./NAME for a file\n"
     "named like an action or an option); refused when the\n"
     "plugin does not list \"LOAD...\"\n",
     nullptr, Load},
    {"load-all", ARGUMENT_REQUIRED, "load-all DIR|GLOB",
     "'load FILE' for each file in the folder DIR, or each\n"
     "file the quoted pattern GLOB matches, sorted by name;\n"
     "with --compare each becomes a layer\n",
     "action 'load-all' needs a folder or a pattern", LoadAll},
    {"answer", ARGUMENT_REQUIRED, "answer FILE",
     "the next file dialog that any command opens chooses\n"
     "FILE; 'answer cancel' cancels it (./cancel for a file\n"
     "of that name); dialogs not answered are cancelled\n",
     "action 'answer' needs a file, or 'cancel'", Answer},
    {"unload", ARGUMENT_NONE, "unload", "\"UNLOAD...\"\n", nullptr,
     [](CHostSession& s, const CHostAction&, std::string&) { return Dispatched(s, "UNLOAD..."); }},
    {"info", ARGUMENT_NONE, "info", "\"Configure...\"\n", nullptr,
     [](CHostSession& s, const CHostAction&, std::string&) { return Dispatched(s, "Configure..."); }},
    {"about", ARGUMENT_NONE, "about", "\"About...\"\n", nullptr,
     [](CHostSession& s, const CHostAction&, std::string&) { return Dispatched(s, "About..."); }},
    {"command", ARGUMENT_REQUIRED, "command TEXT", "dispatch TEXT verbatim\n",
     "action 'command' needs the command's text",
     [](CHostSession& s, const CHostAction& a, std::string&) { return Dispatched(s, a.argument.c_str()); }},
    {"draw", ARGUMENT_NONE, "draw",
     "one redraw of every view: each hooked 2D window for YZ,\n"
     "XZ and XY, then the 3D view (whose windows first draw\n"
     "once, untraced, for the camera to measure the scene)\n",
     nullptr, [](CHostSession& s, const CHostAction&, std::string& e) { return s.Core().Draw(e); }},
    {"stats", ARGUMENT_NONE, "stats",
     "one line per line strip drawn in the 3D view (and per\n"
     "layer with --compare): its vertices, length and extent;\n"
     "then one per other kind of primitive (GL_LINES...)\n",
     nullptr, [](CHostSession& s, const CHostAction&, std::string& e) { return s.Views().PrintStats(e); }},
    {"measure", ARGUMENT_PAIR, "measure A B",
     "nodes A and B (from 0) of the first line strip drawn in\n"
     "the 3D view, or of the layer --layer names: each one's\n"
     "position and distance along, then the straight distance,\n"
     "height difference, path length and nodes between them\n",
     "action 'measure' needs two node numbers, e.g. measure 0 250", Measure, CheckMeasure},
    {"commands", ARGUMENT_NONE, "commands", "the plugin's command list, one item a line\n", nullptr, PrintCommands},
    {"modules", ARGUMENT_NONE, "modules",
     "the module server's clients (inactive ones marked) and\n"
     "the plugins found\n",
     nullptr, ListModules},
};

} // namespace

const CActionDef* ActionDefs(int& count)
{
    // Taken from the array itself, so a new row needs no change here.
    count = (int)(sizeof ACTIONS / sizeof ACTIONS[0]);
    return ACTIONS;
}

// Returns the address of the row in ACTIONS, so two lookups of one word give the same pointer, and
// FileLoadedLast can compare rows instead of texts.
const CActionDef* FindAction(const std::string& word)
{
    for (const CActionDef& def : ACTIONS)
        if (word == def.word)
            return &def;
    return nullptr;
}

bool RunActionList(CHostSession& session, const std::vector<CHostAction>& actions, std::string& error)
{
    for (const CHostAction& action : actions)
    {
        // Read anew before each action, so that only a throw during this action ends the list: a
        // count of 2 before and 3 after stops it, 2 and 2 goes on.
        int thrown = PluginCallsThrown();
        if (!RunAction(session, action, error) || PluginCallsThrown() != thrown)
            return false;
    }
    return true;
}

std::string FileLoadedLast(const std::vector<CHostAction>& actions)
{
    std::string file;
    std::vector<std::string> files;
    std::string error;
    // Nothing is loaded here; the list is only read, and a later load replaces an earlier one.
    // "load a" then "load" gives "", as the second names no file. A load-all is expanded again and
    // gives the last file of its set; if the expansion fails, the earlier name stays.
    for (const CHostAction& action : actions)
        if (action.def == FindAction("load"))
            file = action.hasArgument ? action.argument : "";
        else if (action.def == FindAction("load-all") && RecordingSet(action.argument, files, error))
            file = files.back();
    return file;
}

// The action's def must not be null; ParseAction stores an action only after FindAction has found
// its row.
bool RunAction(CHostSession& session, const CHostAction& action, std::string& error)
{
    return action.def->run(session, action, error);
}
