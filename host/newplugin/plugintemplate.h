#ifndef VEKHOST_PLUGINTEMPLATE_H
#define VEKHOST_PLUGINTEMPLATE_H

#include <stddef.h>

// One file of the plugin project template: its path within the project and
// its text, in which the placeholder name "myplugin" stands for the plugin's.
struct CTemplateFile
{
    const char* path;
    const char* text;
};

// The template, compiled in from templates/plugin/ at build time, so that
// vekhost new-plugin needs no files of its own at run time.
extern const CTemplateFile g_PluginTemplate[];
extern const size_t g_PluginTemplateCount;

#endif
