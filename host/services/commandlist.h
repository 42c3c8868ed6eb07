#ifndef VEKHOST_COMMANDLIST_H
#define VEKHOST_COMMANDLIST_H

#include <string>
#include <vector>

// The items of a plugin's command list, split at ';' (none for a null or
// empty list). The item "-" is a separator and carries no command.
std::vector<std::string> SplitCommandList(const char* list);
bool IsSeparator(const std::string& item);

// Whether the items hold command (a separator is no command).
bool ListsCommand(const std::vector<std::string>& items, const std::string& command);

#endif
