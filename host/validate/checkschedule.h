#ifndef VEKHOST_CHECKSCHEDULE_H
#define VEKHOST_CHECKSCHEDULE_H

#include <functional>
#include <vector>

#include "checkdef.h"
#include "checkrunner.h"

// Runs the chosen checks of one module, in their order, up to jobs of them
// at once, each once the chosen checks it depends on are done; a check whose
// dependency failed or was skipped is skipped. show gets each result in the
// checks' order as soon as it and those before it are known.
std::vector<CCheckResult> RunChecks(const std::vector<const CCheckDef*>& checks, const CModuleFiles& files,
                                    const CRunSettings& settings, int jobs,
                                    const std::function<void(const CCheckResult&)>& show);

#endif
