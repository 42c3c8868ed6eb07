// The validator's check bodies, which its check table names and its command
// line never runs: here each one stops the run as a finding if it is called,
// so that the parser is fuzzed without the host it would drive.

#include "checks.h"
#include "fuzz_support.h"

#define NOT_RUN_BY_THE_PARSER(check) \
    void check(CCheckContext&) \
    { \
        fuzz_fail("the command line ran the check " #check); \
    }

NOT_RUN_BY_THE_PARSER(CheckSymbols)
NOT_RUN_BY_THE_PARSER(CheckEntry)
NOT_RUN_BY_THE_PARSER(CheckExports)
NOT_RUN_BY_THE_PARSER(CheckVersion)
NOT_RUN_BY_THE_PARSER(CheckAccept)
NOT_RUN_BY_THE_PARSER(CheckSink)
NOT_RUN_BY_THE_PARSER(CheckDeclarations)
NOT_RUN_BY_THE_PARSER(CheckResolution)
NOT_RUN_BY_THE_PARSER(CheckPluginTable)
NOT_RUN_BY_THE_PARSER(CheckInit)
NOT_RUN_BY_THE_PARSER(CheckName)
NOT_RUN_BY_THE_PARSER(CheckCommandList)
NOT_RUN_BY_THE_PARSER(CheckDispatch)
NOT_RUN_BY_THE_PARSER(CheckUnknownCommands)
NOT_RUN_BY_THE_PARSER(CheckHostEntries)
NOT_RUN_BY_THE_PARSER(CheckSequences)
NOT_RUN_BY_THE_PARSER(CheckDeterminism)
NOT_RUN_BY_THE_PARSER(CheckViewReferences)
NOT_RUN_BY_THE_PARSER(CheckGLBalance)
NOT_RUN_BY_THE_PARSER(CheckGLErrors)
NOT_RUN_BY_THE_PARSER(CheckProcessState)
NOT_RUN_BY_THE_PARSER(CheckThreads)
NOT_RUN_BY_THE_PARSER(CheckTiming)
NOT_RUN_BY_THE_PARSER(CheckStderr)
NOT_RUN_BY_THE_PARSER(CheckGLOutside)
NOT_RUN_BY_THE_PARSER(CheckShutdown)
NOT_RUN_BY_THE_PARSER(CheckFiles)
NOT_RUN_BY_THE_PARSER(CheckRounds)
NOT_RUN_BY_THE_PARSER(CheckLeaks)
NOT_RUN_BY_THE_PARSER(CheckOutput)
NOT_RUN_BY_THE_PARSER(CheckFileTypeTexts)
NOT_RUN_BY_THE_PARSER(CheckGLState)
NOT_RUN_BY_THE_PARSER(CheckFrames)
NOT_RUN_BY_THE_PARSER(CheckHeldByCommands)
