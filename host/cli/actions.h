#ifndef VEKHOST_ACTIONS_H
#define VEKHOST_ACTIONS_H

#include <string>

enum EHostAction
{
    ACTION_LOAD,
    ACTION_UNLOAD,
    ACTION_INFO,
    ACTION_ABOUT,
    ACTION_COMMAND,
    ACTION_DRAW,
    ACTION_COMMANDS,
    ACTION_MODULES,
    ACTION_ANSWER
};

// One action of the command line; load carries its file (none: the dialog is
// cancelled), command its text, answer the next dialog's file or "cancel".
struct CHostAction
{
    EHostAction kind;
    bool hasArgument;
    std::string argument;
};

// Looks up an action word; false when there is no such action.
bool FindAction(const std::string& word, EHostAction& kind);

class CHostSession;

// Runs one action on the session's selected plugin; false with a reason when
// it could not run.
bool RunAction(CHostSession& session, const CHostAction& action, std::string& error);

#endif
