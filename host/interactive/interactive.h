// vekhost's interactive mode: the plugin's menu on a terminal.

#ifndef VEKHOST_INTERACTIVE_H
#define VEKHOST_INTERACTIVE_H

#include <string>

class CHostSession;

// The menu on a terminal: shows the plugin's commands, runs the one picked
// by number or by name, 'd' redraws, '?' or an empty line shows the menu
// again, 'q' or the end of input quits. A command that opens the file
// dialog asks for the file. False with a reason when a redraw failed.
bool RunInteractive(CHostSession& session, std::string& error);

#endif
