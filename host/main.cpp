#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "cli/actions.h"
#include "cli/options.h"
#include "cli/session.h"
#include "diagnose/crashreport.h"
#include "gl/pngwriter.h"
#include "interactive/interactive.h"
#include "validate/validate.h"

namespace
{

int Fail(int status, const std::string& message)
{
    fflush(stdout);
    fprintf(stderr, "vekhost: %s\n", message.c_str());
    return status;
}

bool RunActions(CHostSession& session, const CHostOptions& options, std::string& error)
{
    if (options.actions.empty() && isatty(STDIN_FILENO))
        return RunInteractive(session, error);
    for (const CHostAction& action : options.actions)
        if (!RunAction(session, action, error))
            return false;
    return true;
}

// Starts the session, runs the actions and renders; the module server is
// shut down before a failure is reported, so the reason is the last line.
int Run(const CHostOptions& options)
{
    CHostSession session(options);
    std::string error;
    bool ok = session.Start(error) && RunActions(session, options, error) &&
              (options.renderFile.empty() || session.Views().Render(options.renderFile, error));
    session.Stop();
    return ok ? 0 : Fail(1, error);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "validate") == 0)
        return RunValidate(argc - 1, argv + 1);
    CHostOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error))
    {
        fprintf(stderr, "vekhost: %s\n%s", error.c_str(), VEKHOST_USAGE);
        return 2;
    }
    if (options.help)
    {
        fputs(VEKHOST_HELP, stdout);
        return 0;
    }
    if (options.version)
    {
        fputs(VEKHOST_VERSION_TEXT, stdout);
        return 0;
    }
    InstallCrashReport("vekhost");
    if (!options.renderFile.empty() && !CanWriteFile(options.renderFile, error))
        return Fail(2, error);
    return Run(options);
}
