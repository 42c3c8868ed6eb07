#ifndef VEKHOST_ACTIONS_H
#define VEKHOST_ACTIONS_H

#include <string>
#include <vector>

enum EHostAction
{
    ACTION_LOAD,
    ACTION_LOAD_ALL,
    ACTION_UNLOAD,
    ACTION_INFO,
    ACTION_ABOUT,
    ACTION_COMMAND,
    ACTION_DRAW,
    ACTION_COMMANDS,
    ACTION_MODULES,
    ACTION_ANSWER,
    ACTION_STATS
};

// Whether an action word takes the next word as its argument.
enum EActionArgument
{
    ARGUMENT_NONE,
    // Taken unless it is an action word or starts with '-'.
    ARGUMENT_OPTIONAL,
    ARGUMENT_REQUIRED
};

// One action as the parser and --help know it.
struct CActionDef
{
    const char* word;
    EHostAction kind;
    EActionArgument argument;
    // How --help names it, e.g. "load FILE | load".
    const char* synopsis;
    // Its lines in --help, each ending with '\n'.
    const char* help;
    // The usage error when a required argument is missing.
    const char* missing;
};

// Every action, in the order --help lists them; count set to how many.
const CActionDef* ActionDefs(int& count);

// Looks up an action word; null when there is no such action.
const CActionDef* FindAction(const std::string& word);

// One action of the command line; load carries its file (none: the dialog is
// cancelled), command its text, answer the next dialog's file or "cancel".
struct CHostAction
{
    EHostAction kind;
    bool hasArgument;
    std::string argument;
};

class CHostSession;

// Runs one action on the session's selected plugin; false with a reason when
// it could not run.
bool RunAction(CHostSession& session, const CHostAction& action, std::string& error);

// Runs the actions in order, as every front end does: the first that could
// not run ends them (false, error says why), and so does one whose plugin
// call threw (false, error left empty: the call said it where it failed).
bool RunActionList(CHostSession& session, const std::vector<CHostAction>& actions, std::string& error);

// The file the last load of the actions names; "" when none does.
std::string FileLoadedLast(const std::vector<CHostAction>& actions);

#endif
