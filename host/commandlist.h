#ifndef VEKHOST_COMMANDLIST_H
#define VEKHOST_COMMANDLIST_H

#include <string>
#include <vector>

// The items of a plugin's command list, split at ';'. The item "-" is a
// separator and carries no command.
std::vector<std::string> SplitCommandList(const char* list);
bool IsSeparator(const std::string& item);

#endif
