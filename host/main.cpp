#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "cli/actions.h"
#include "cli/options.h"
#include "cli/session.h"
#include "gl/pngwriter.h"
#include "interactive/interactive.h"
#include "window/viewwindow.h"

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

// Starts the session, runs the actions and renders, or has the view window
// run them; the module server is shut down before a failure is reported, so
// the reason is the last line.
int Run(const CHostOptions& options, bool view)
{
    CHostSession session(options);
    std::string error;
    bool ok = session.Start(error) &&
              (view ? RunViewWindow(session, options, error)
                    : RunActions(session, options, error) &&
                          (options.renderFile.empty() || session.Views().Render(options.renderFile, error)));
    session.Stop();
    return ok ? 0 : Fail(1, error);
}

} // namespace

int main(int argc, char** argv)
{
    CHostOptions options;
    std::string error;
    // "vekhost view ...": the options and actions follow the subcommand.
    bool view = argc > 1 && strcmp(argv[1], "view") == 0;
    if (view)
    {
        argc--;
        argv++;
    }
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
    if (!view && (options.watch || options.fps))
    {
        fprintf(stderr, "vekhost: options '--watch' and '--fps' are for 'vekhost view'\n%s", VEKHOST_USAGE);
        return 2;
    }
    if (!options.renderFile.empty() && !CanWriteFile(options.renderFile, error))
        return Fail(2, error);
    if (view && !HasDisplay())
        return Fail(1, NO_DISPLAY_MESSAGE);
    return Run(options, view);
}
