#include "actions.h"

#include <stdio.h>

#include "services/filedialog.h"
#include "services/pluginmanager.h"
#include "session.h"

namespace
{

struct CActionName
{
    const char* word;
    EHostAction kind;
};

const CActionName ACTION_NAMES[] = {
    {"load", ACTION_LOAD},         {"unload", ACTION_UNLOAD},     {"info", ACTION_INFO},
    {"about", ACTION_ABOUT},       {"command", ACTION_COMMAND},   {"draw", ACTION_DRAW},
    {"commands", ACTION_COMMANDS}, {"modules", ACTION_MODULES},
    {"answer", ACTION_ANSWER},
};

bool HasItem(const std::vector<std::string>& items, const std::string& item)
{
    for (const std::string& each : items)
        if (each == item)
            return true;
    return false;
}

} // namespace

bool FindAction(const std::string& word, EHostAction& kind)
{
    for (const CActionName& name : ACTION_NAMES)
        if (word == name.word)
        {
            kind = name.kind;
            return true;
        }
    return false;
}

bool RunAction(CHostSession& session, const CHostAction& action, std::string& error)
{
    switch (action.kind)
    {
    case ACTION_LOAD:
        if (!HasItem(session.CommandList(), "LOAD..."))
        {
            error = "plugin '" + session.Plugin().name + "' has no \"LOAD...\" command (try 'commands')";
            return false;
        }
        g_FileDialog.Answer(action.hasArgument ? action.argument.c_str() : nullptr);
        session.Dispatch("LOAD...");
        g_FileDialog.Answer(nullptr);
        return true;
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
        return session.Views().Redraw(error);
    case ACTION_COMMANDS:
        for (const std::string& item : session.CommandList())
            printf("%s\n", item.c_str());
        return true;
    case ACTION_MODULES:
        session.ListModules();
        return true;
    case ACTION_ANSWER:
        g_FileDialog.Answer(action.argument == "cancel" ? nullptr : action.argument.c_str());
        return true;
    }
    return false;
}
