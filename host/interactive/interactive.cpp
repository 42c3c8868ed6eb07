/*
 * Runs a prompt loop over a session's commands, fetched once before it starts, so the menu and the
 * picking number the same list. A reply is a built-in key, a number or a command's text. Only a
 * failed redraw makes the result false; quitting or the end of input gives true.
 */
#include "interactive.h"

#include <stdio.h>
#include <stdlib.h>

#include "cli/session.h"
#include "services/commandlist.h"
#include "services/console.h"
#include "services/filedialog.h"
#include "services/terminaltext.h"
#include "session/pluginmanager.h"

namespace
{

void ShowMenu(const std::string& title, const std::vector<std::string>& items)
{
    PrintfTerminalText(stdout, "%s\n", title.c_str());
    int number = 0;
    for (const std::string& item : items)
    {
        if (IsSeparator(item))
            printf("     ---\n");
        else
            PrintfTerminalText(stdout, "  %2d %s\n", ++number, item.c_str());
    }
    printf("   d draw the views   ? this menu   q quit\n");
}

// The command a reply picks: its number among the commands, or its text.
const std::string* PickCommand(const std::string& reply, const std::vector<std::string>& items)
{
    char* end = nullptr;
    long number = strtol(reply.c_str(), &end, 10);
    // Anything left after the digits makes the reply text: "2x" is compared with the items, not
    // read as 2.
    bool isNumber = !reply.empty() && *end == '\0';
    int seen = 0;
    for (const std::string& item : items)
    {
        if (IsSeparator(item))
            continue;
        // Separators go uncounted, as in ShowMenu: with A, a separator and B, "2" gives B. Zero or
        // a number past the last command matches nothing.
        if (isNumber ? ++seen == number : item == reply)
            return &item;
    }
    return nullptr;
}

} // namespace

bool RunInteractive(CHostSession& session, std::string& error)
{
    std::string title = session.GivenNameOf(session.Plugin());
    std::vector<std::string> items = session.CommandList();
    g_FileDialog.SetInteractive(true);
    ShowMenu(title, items);
    bool ok = true;
    std::string reply;
    while (ok && ReadLine("vekhost> ", reply))
    {
        // The built-in keys are tested first, so a command named "q" or "d" can be picked only by
        // number.
        if (reply == "q")
            break;
        if (reply.empty() || reply == "?")
            ShowMenu(title, items);
        else if (reply == "d")
            ok = RunAction(session, {FindAction("draw"), false, ""}, error);
        else if (const std::string* command = PickCommand(reply, items))
            session.Dispatch(command->c_str());
        else
            PrintfTerminalText(stdout, "no such item '%s' (? shows the menu)\n", reply.c_str());
        fflush(stdout);
    }
    g_FileDialog.SetInteractive(false);
    printf("\n");
    return ok;
}
