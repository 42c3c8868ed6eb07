#ifndef VEKHOST_PLUGINENTRIES_H
#define VEKHOST_PLUGINENTRIES_H

#include <string>
#include <vector>

#include "iplugin.h"

// The names of the plugin-table entries left null, in table order.
std::vector<std::string> NullPluginEntries(const _VEKPluginTable& table);

// One line saying which entries a plugin left null and what fills them;
// empty when the table is complete.
std::string ExplainNullPluginEntries(const std::string& pluginName, const _VEKPluginTable& table);

#endif
