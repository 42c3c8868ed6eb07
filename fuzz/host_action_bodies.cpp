// What the host's actions run, which the action table names and the command
// line never calls: here each one stops the run as a finding if it is
// called, so that the parser is fuzzed without the session it would drive.

#include "cli/session.h"
#include "fuzz_support.h"
#include "gl/views.h"
#include "session/sessioncore.h"

void CHostSession::Dispatch(const char*)
{
    fuzz_fail("the command line ran a plugin command");
}

void CHostSession::Load(const char*, const std::vector<std::string>&)
{
    fuzz_fail("the command line ran a load");
}

bool CHostSession::CheckNamedFile(const std::string&)
{
    fuzz_fail("the command line checked a named file");
    return false;
}

std::vector<std::string> CHostSession::CommandList()
{
    fuzz_fail("the command line asked for the plugin's commands");
    return {};
}

void CHostSession::ListModules()
{
    fuzz_fail("the command line listed the modules");
}

void CSessionCore::AnswerNextDialog(const char*)
{
    fuzz_fail("the command line answered a dialog");
}

bool CSessionCore::Draw(std::string&)
{
    fuzz_fail("the command line drew the views");
    return false;
}

bool CEditorViews::PrintStats(std::string&)
{
    fuzz_fail("the command line printed stats");
    return false;
}

bool CEditorViews::PrintMeasure(size_t, size_t, const std::string&, std::string&)
{
    fuzz_fail("the command line printed a measure");
    return false;
}
