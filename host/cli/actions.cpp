#include "actions.h"

#include <stdio.h>

#include "numparse.h"
#include "services/plugincall.h"
#include "services/terminaltext.h"
#include "session.h"
#include "session/pluginmanager.h"

namespace
{

bool ParseNodeNumber(const std::string& text, size_t& node)
{
    int64_t n;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || !ParseInt(text, 0, INT32_MAX, n))
        return false;
    node = (size_t)n;
    return true;
}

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
    ParseNodeNumber(action.argument, a);
    ParseNodeNumber(action.second, b);
    return session.Views().PrintMeasure(a, b, session.Options().layer, error);
}

const CActionDef ACTIONS[] = {
    {"load", ACTION_LOAD, ARGUMENT_OPTIONAL, "load FILE | load",
     "\"LOAD...\", its file dialog answered with FILE, or\n"
     "cancelled when no FILE follows (write ./NAME for a file\n"
     "named like an action or an option); refused when the\n"
     "plugin does not list \"LOAD...\"\n",
     nullptr},
    {"answer", ACTION_ANSWER, ARGUMENT_REQUIRED, "answer FILE",
     "the next file dialog that any command opens chooses\n"
     "FILE; 'answer cancel' cancels it (./cancel for a file\n"
     "of that name); dialogs not answered are cancelled\n",
     "action 'answer' needs a file, or 'cancel'"},
    {"unload", ACTION_UNLOAD, ARGUMENT_NONE, "unload", "\"UNLOAD...\"\n", nullptr},
    {"info", ACTION_INFO, ARGUMENT_NONE, "info", "\"Configure...\"\n", nullptr},
    {"about", ACTION_ABOUT, ARGUMENT_NONE, "about", "\"About...\"\n", nullptr},
    {"command", ACTION_COMMAND, ARGUMENT_REQUIRED, "command TEXT", "dispatch TEXT verbatim\n",
     "action 'command' needs the command's text"},
    {"draw", ACTION_DRAW, ARGUMENT_NONE, "draw",
     "one redraw of every view: each hooked 2D window for YZ,\n"
     "XZ and XY, then the 3D view (whose windows first draw\n"
     "once, untraced, for the camera to measure the scene)\n",
     nullptr},
    {"stats", ACTION_STATS, ARGUMENT_NONE, "stats",
     "one line per line strip drawn in the 3D view (and per\n"
     "layer with --compare): its vertices, length and extent;\n"
     "then one per other kind of primitive (GL_LINES...)\n",
     nullptr},
    {"measure", ACTION_MEASURE, ARGUMENT_PAIR, "measure A B",
     "nodes A and B (from 0) of the first line strip drawn in\n"
     "the 3D view, or of the layer --layer names: each one's\n"
     "position and distance along, then the straight distance,\n"
     "height difference, path length and nodes between them\n",
     "action 'measure' needs two node numbers, e.g. measure 0 250", CheckMeasure},
    {"commands", ACTION_COMMANDS, ARGUMENT_NONE, "commands", "the plugin's command list, one item a line\n", nullptr},
    {"modules", ACTION_MODULES, ARGUMENT_NONE, "modules",
     "the module server's clients (inactive ones marked) and\n"
     "the plugins found\n",
     nullptr},
};

bool HasItem(const std::vector<std::string>& items, const std::string& item)
{
    for (const std::string& each : items)
        if (each == item)
            return true;
    return false;
}

bool Load(CHostSession& session, const CHostAction& action, std::string& error)
{
    if (!HasItem(session.CommandList(), "LOAD..."))
    {
        error = "plugin '" + session.Plugin().name + "' has no \"LOAD...\" command (try 'commands')";
        return false;
    }
    if (action.hasArgument)
        session.CheckNamedFile(action.argument);
    session.Load(action.hasArgument ? action.argument.c_str() : nullptr);
    return true;
}

} // namespace

const CActionDef* ActionDefs(int& count)
{
    count = (int)(sizeof ACTIONS / sizeof ACTIONS[0]);
    return ACTIONS;
}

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
        int thrown = PluginCallsThrown();
        if (!RunAction(session, action, error) || PluginCallsThrown() != thrown)
            return false;
    }
    return true;
}

std::string FileLoadedLast(const std::vector<CHostAction>& actions)
{
    std::string file;
    for (const CHostAction& action : actions)
        if (action.kind == ACTION_LOAD)
            file = action.hasArgument ? action.argument : "";
    return file;
}

bool RunAction(CHostSession& session, const CHostAction& action, std::string& error)
{
    switch (action.kind)
    {
    case ACTION_LOAD:
        return Load(session, action, error);
    case ACTION_UNLOAD:
        session.Dispatch("UNLOAD...");
        return true;
    case ACTION_INFO:
        session.Dispatch("Configure...");
        return true;
    case ACTION_ABOUT:
        session.Dispatch("About...");
        return true;
    case ACTION_COMMAND:
        session.Dispatch(action.argument.c_str());
        return true;
    case ACTION_DRAW:
        return session.Core().Draw(error);
    case ACTION_STATS:
        return session.Views().PrintStats(error);
    case ACTION_MEASURE:
        return Measure(session, action, error);
    case ACTION_COMMANDS:
        for (const std::string& item : session.CommandList())
            PrintfTerminalText(stdout, "%s\n", item.c_str());
        return true;
    case ACTION_MODULES:
        session.ListModules();
        return true;
    case ACTION_ANSWER:
        if (action.argument != "cancel")
            session.CheckNamedFile(action.argument);
        session.Core().AnswerNextDialog(action.argument == "cancel" ? nullptr : action.argument.c_str());
        return true;
    }
    return false;
}
