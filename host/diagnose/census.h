// Explanations of why modules could not be loaded or resolved, as plain
// lines for vekhost and its validator to print their own way.

#ifndef VEKHOST_CENSUS_H
#define VEKHOST_CENSUS_H

#include <string>
#include <vector>

#include "vonex.h"

// One API as a client declared it.
struct CDeclaredAPI
{
    std::string major;
    std::string minor;
    EAPIType type;
    int size;
    bool filled;
};

// One client of the server and what it declared.
struct CDeclaredModule
{
    const CVonexClient* pClient;
    bool builtin;
    // The module file it came from; empty for a builtin client and for one
    // that a resolution added.
    std::string file;
    std::string info;
    std::vector<CDeclaredAPI> apis;
    // Whether another client's requirement or match manager asks for one of
    // the APIs it provides, so that a resolution would try to activate it.
    bool wanted;
};

// A copy of what the server's clients declare, taken after the modules are
// loaded and before a resolution: the resolution unloads the modules it
// cannot use, and what they declared goes with them.
struct CModuleCensus
{
    std::vector<CDeclaredModule> modules;
    // Module files on the search paths that left no client (they could not
    // be opened, had no entry function, or it returned none).
    std::vector<std::string> unloadedFiles;
};

CModuleCensus TakeCensus(CVonexServer& server);

// How a message names a module: by its file, "this host" for a builtin
// client, else by its GetInfo text.
std::string ModuleLabel(const CDeclaredModule& module);

// A pair as the module system's messages write it: 'major' 'minor'.
std::string ApiLabel(const std::string& major, const std::string& minor);

#endif
