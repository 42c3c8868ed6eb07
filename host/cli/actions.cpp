#include "actions.h"

#include <stdio.h>

#include "recordingset.h"
#include "services/plugincall.h"
#include "services/terminaltext.h"
#include "session.h"
#include "session/pluginmanager.h"

namespace
{

const CActionDef ACTIONS[] = {
    {"load", ACTION_LOAD, ARGUMENT_OPTIONAL, "load FILE | load",
     "\"LOAD...\", its file dialog answered with FILE, or\n"
     "cancelled when no FILE follows (write ./NAME for a file\n"
     "named like an action or an option); refused when the\n"
     "plugin does not list \"LOAD...\"\n",
     nullptr},
    {"load-all", ACTION_LOAD_ALL, ARGUMENT_REQUIRED, "load-all DIR|GLOB",
     "'load FILE' for each file in the folder DIR, or each\n"
     "file the quoted pattern GLOB matches, sorted by name;\n"
     "with --compare each becomes a layer\n",
     "action 'load-all' needs a folder or a pattern"},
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

bool LoadAll(CHostSession& session, const CHostAction& action, std::string& error)
{
    std::vector<std::string> files;
    if (!RecordingSet(action.argument, files, error))
        return false;
    for (const std::string& file : files)
        if (!Load(session, {ACTION_LOAD, true, file}, error))
            return false;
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
    std::vector<std::string> files;
    std::string error;
    for (const CHostAction& action : actions)
        if (action.kind == ACTION_LOAD)
            file = action.hasArgument ? action.argument : "";
        else if (action.kind == ACTION_LOAD_ALL && RecordingSet(action.argument, files, error))
            file = files.back();
    return file;
}

bool RunAction(CHostSession& session, const CHostAction& action, std::string& error)
{
    switch (action.kind)
    {
    case ACTION_LOAD:
        return Load(session, action, error);
    case ACTION_LOAD_ALL:
        return LoadAll(session, action, error);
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
