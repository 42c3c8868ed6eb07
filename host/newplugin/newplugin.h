// vekhost new-plugin: a plugin project to start from, written from the built-in template.

#ifndef VEKHOST_NEWPLUGIN_H
#define VEKHOST_NEWPLUGIN_H

#include <string>
#include <vector>

// vekhost new-plugin NAME DIR: writes the plugin project template into DIR
// (created with its parents; an existing one must be an empty folder), with
// NAME in place of the template's own name. args are the words after
// "new-plugin". Returns the exit status: 0 written, 1 DIR could not be
// written, 2 a usage error (not two words, or a NAME that is not a plain
// name).
int RunNewPlugin(const std::vector<std::string>& args);

#endif
