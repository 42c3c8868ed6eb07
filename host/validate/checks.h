#ifndef VEKHOST_CHECKS_H
#define VEKHOST_CHECKS_H

#include <string>
#include <vector>

#include "helditems.h"

class CCheckContext;
class CPluginHarness;

// The bodies of the checks, grouped by what they look at; CheckDefs() names
// and orders them.

// The file and its entry function, called directly.
void CheckSymbols(CCheckContext& check);
void CheckEntry(CCheckContext& check);
void CheckExports(CCheckContext& check);
void CheckVersion(CCheckContext& check);
void CheckAccept(CCheckContext& check);
void CheckSink(CCheckContext& check);
void CheckDeclarations(CCheckContext& check);

// The plugin as vekhost resolves and drives it.
void CheckResolution(CCheckContext& check);
void CheckPluginTable(CCheckContext& check);
void CheckInit(CCheckContext& check);
void CheckName(CCheckContext& check);
void CheckCommandList(CCheckContext& check);
void CheckDispatch(CCheckContext& check);
void CheckUnknownCommands(CCheckContext& check);
void CheckHostEntries(CCheckContext& check);
void CheckSequences(CCheckContext& check);
void CheckDeterminism(CCheckContext& check);

// The views.
void CheckViewReferences(CCheckContext& check);
void CheckGLBalance(CCheckContext& check);
void CheckGLErrors(CCheckContext& check);
void CheckGLState(CCheckContext& check);
void CheckFrames(CCheckContext& check);

// What it does to the process it shares.
void CheckProcessState(CCheckContext& check);
void CheckThreads(CCheckContext& check);
void CheckTiming(CCheckContext& check);
void CheckStderr(CCheckContext& check);
void CheckGLOutside(CCheckContext& check);
void CheckHeldByCommands(CCheckContext& check);

// The validator as a stricter host than vekhost: the texts and keys it
// hands over.
void CheckFileTypeTexts(CCheckContext& check);

// Shutdown, resources and output.
void CheckShutdown(CCheckContext& check);
void CheckFiles(CCheckContext& check);
void CheckRounds(CCheckContext& check);
void CheckLeaks(CCheckContext& check);
void CheckOutput(CCheckContext& check);

// Starts the harness and initialises the plugin, for the checks that need a
// working plugin; false (the check failed) when it could not.
bool StartPlugin(CCheckContext& check, CPluginHarness& harness);
// One round of load, init, every command and unload, with held looked at
// by look after VEKPlug_Init and after each command; false (the check
// failed) when the plugin did not start.
bool WatchHeldItems(CCheckContext& check, CHeldItems& held, CHeldItems::Items (*look)());
// The first problem, and how many more there were.
std::string FirstOf(const std::vector<std::string>& problems);

#endif
