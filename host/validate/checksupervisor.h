#ifndef VEKHOST_CHECKSUPERVISOR_H
#define VEKHOST_CHECKSUPERVISOR_H

#include "checkdef.h"
#include "checkrunner.h"

// The supervisor of one check, in a process of its own: a subreaper that
// runs the check in a child (its own process group), forwards the child's
// steps on reportFd, enforces the time limit, ends what the check left
// running, and sends the result. It never returns.
[[noreturn]] void SuperviseCheck(const CCheckDef& check, const CModuleFiles& files, const CRunSettings& settings,
                                 int reportFd);

// Where the sanitizer's reports of a module's checks go (PREFIX.PID), and
// the file in the validator's working folder a check's report is kept in
// ("defect.commands.dispatch.asan.txt").
std::string SanitizerReportPrefix(const CModuleFiles& files);
std::string KeptReportName(const CModuleFiles& files, const CCheckDef& check);

// The working folder of the check its supervisor runs: a folder of its own
// in the private folder, so that what a module writes in its working folder
// stays out of the user's.
std::string WorkFolder(const CModuleFiles& files, pid_t supervisor);
// Removes it and the files the module left in it.
void RemoveWorkFolder(const std::string& folder);

// The check's own body in this process, its output captured; what the
// supervisor's child and --in-process run.
void RunCheckBody(const CCheckDef& check, CCheckContext& context);

#endif
