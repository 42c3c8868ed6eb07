#ifndef VEKHOST_CHECKRUNNER_H
#define VEKHOST_CHECKRUNNER_H

#include "checkcontext.h"
#include "checkdef.h"

// Runs one check in a fresh child process that may take at most
// timeoutSeconds: a child that crashes, hangs, exits or is killed before its
// verdict fails the check with what ended it and the step it was in. With
// inProcess the check runs here instead (for a debugger), without a limit.
CCheckResult RunCheck(const CCheckDef& check, const CModuleFiles& files, int timeoutSeconds, bool inProcess);

#endif
