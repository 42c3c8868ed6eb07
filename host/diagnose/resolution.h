#ifndef VEKHOST_RESOLUTION_H
#define VEKHOST_RESOLUTION_H

#include <string>
#include <vector>

#include "census.h"
#include "transcript.h"
#include "vonex.h"

// What the user named, so that a module unloaded as unused is explained
// when it is one the user asked for.
struct CExplainRequest
{
    // -p NAME: a module providing an API of that minor name, or whose file
    // is NAME.so.
    std::string pluginName;
    // Module files given as such.
    std::vector<std::string> namedFiles;
    // Major names the host requires through match managers (any minor), such
    // as "plugin": offered when a provided name looks like a typo of one.
    std::vector<std::string> hostMajors;
};

// One line per cause of what a resolution left undone: requirements nobody
// provides (with the provided names they could have meant), size mismatches
// (whose size is whose), refusals by a provider's RequestAPI, and modules
// named by the user that were unloaded as unused. before is the census taken
// before Resolve; the server is asked afterwards which clients are left and
// which requirements are still pending.
std::vector<std::string> ExplainResolution(CVonexServer& server, const CModuleCensus& before,
                                           const CResolutionTranscript& transcript, const CExplainRequest& request);

#endif
