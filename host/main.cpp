#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <new>

#include "cli/actions.h"
#include "cli/animaterun.h"
#include "cli/configfile.h"
#include "cli/options.h"
#include "cli/session.h"
#include "diagnose/crashreport.h"
#include "export/exportcommand.h"
#include "gl/pngwriter.h"
#include "gl/shadercache.h"
#include "interactive/interactive.h"
#include "newplugin/newplugin.h"
#include "services/console.h"
#include "services/plugincall.h"
#include "services/pluginwatchdog.h"
#include "services/standardoutput.h"
#include "services/terminaltext.h"
#include "validate/validate.h"
#include "window/viewwindow.h"

namespace
{

// An empty message was said already, where it happened.
int Fail(int status, const std::string& message)
{
    fflush(stdout);
    if (!message.empty())
        PrintfTerminalText(stderr, "vekhost: %s\n", message.c_str());
    return status;
}

// Text on standard output whose failure is told at the end.
void PutText(const char* text)
{
    if (fputs(text, stdout) == EOF)
        NoteStandardOutputError(errno);
}

// A failed allocation anywhere in the host, or in a plugin's use of new,
// ends the run with one line: an exception would have to unwind through
// module code, which must never see one. Within a plugin call the line
// names the plugin and its entry, where the request most likely came from
// (a plugin asking for terabytes).
[[noreturn]] void OutOfMemory()
{
    fflush(stdout);
    const char* who;
    const char* what;
    if (RunningPluginCall(who, what))
        fprintf(stderr, "vekhost: %s ran out of memory in %s\n", who, what);
    else
        fputs("vekhost: out of memory\n", stderr);
    _exit(1);
}

// Without an action, a picture or a listing to make, vekhost is its menu,
// which needs a terminal; from a pipe or a file it would do nothing.
bool HasWork(const CHostOptions& options, std::string& error)
{
    if (!options.actions.empty() || !options.renderFile.empty() || !options.animateFile.empty() || options.fileTypes ||
        isatty(STDIN_FILENO))
        return true;
    error = "no action given, and standard input is not a terminal: name actions (vekhost --help lists them), or "
            "run vekhost from a terminal for its menu";
    return false;
}

bool RunActions(CHostSession& session, const CHostOptions& options, std::string& error)
{
    if (options.actions.empty() && isatty(STDIN_FILENO))
        return RunInteractive(session, error);
    return RunActionList(session, options.actions, error);
}

// Starts the session, runs the actions and renders, or has the view window
// run them; the module server is shut down before a failure is reported, so
// the reason is the last line.
int Run(const CHostOptions& options, bool view)
{
    CHostSession session(options);
    std::string error;
    // A --mark past the path's end is known once the files are loaded: a
    // usage error, before a picture without the cross is written.
    bool markFits = true;
    bool ok = session.Start(error) &&
              (view ? RunViewWindow(session, options, error)
                    : RunActions(session, options, error) && (markFits = session.Views().MarkOnPaths(error)) &&
                          (options.renderFile.empty() ||
                           session.Views().Render(options.renderFile, options.allowEmpty, error)) &&
                          AnimateIfAsked(session, options, error));
    bool allOpened = session.AllNamedFilesOpened();
    // A frame dropped over its limits was said where it happened.
    bool allDrawn = session.Views().DroppedFrames() == 0;
    session.Stop();
    if (!markFits)
    {
        Fail(2, error);
        fputs(VEKHOST_USAGE, stderr);
        return 2;
    }
    if (!ok)
        return Fail(1, error);
    return allOpened && allDrawn && !PluginCallsThrown() ? 0 : 1;
}

int RunCommand(int argc, char** argv)
{
    ESubcommand subcommand = argc > 1 ? FindSubcommand(argv[1]) : SUBCOMMAND_NONE;
    if (subcommand == SUBCOMMAND_NEW_PLUGIN)
        return RunNewPlugin(std::vector<std::string>(argv + 2, argv + argc));
    if (subcommand == SUBCOMMAND_VALIDATE)
        return RunValidate(argc - 1, argv + 1);
    if (subcommand == SUBCOMMAND_EXPORT)
        return RunExport(argc - 1, argv + 1);
    // "vekhost view ...": the options and actions follow the subcommand.
    bool view = subcommand == SUBCOMMAND_VIEW;
    if (view)
    {
        argc--;
        argv++;
    }
    CHostOptions options;
    std::string error;
    bool parsed = ParseOptions(argc, argv, options, error);
    if (parsed && options.help)
    {
        PutText(HostHelpText().c_str());
        return 0;
    }
    if (parsed && options.version)
    {
        PutText(VEKHOST_VERSION_TEXT);
        return 0;
    }
    if (!parsed || !(view || HasWork(options, error)))
    {
        PrintfTerminalText(stderr, "vekhost: %s\n", error.c_str());
        fputs(VEKHOST_USAGE, stderr);
        return 2;
    }
    if (!view && options.viewOnlyGiven)
    {
        fprintf(stderr, "vekhost: options %s are for 'vekhost view'\n%s",
                OptionNamesIn(HostOptionTable(), SCOPE_VIEW).c_str(), VEKHOST_USAGE);
        return 2;
    }
    InstallCrashReport(argc + view, argv - view);
    if (!options.renderFile.empty() && !CanWriteFile(options.renderFile, error))
        return Fail(2, error);
    if (!options.renderFile.empty() && !CheckPictureName(options.renderFile, error))
    {
        Fail(2, error);
        fputs(VEKHOST_USAGE, stderr);
        return 2;
    }
    if (!CheckAnimationName(options, error))
    {
        Fail(2, error);
        fputs(VEKHOST_USAGE, stderr);
        return 2;
    }
    if (!CanWriteAnimation(options, error))
        return Fail(1, error);
    if (!options.configFile.empty() && !CheckConfigFile(options.configFile, error))
        return Fail(1, error);
    if (view && !HasDisplay())
        return Fail(1, NO_DISPLAY_MESSAGE);
    return Run(options, view);
}

} // namespace

int main(int argc, char** argv)
{
    std::set_new_handler(OutOfMemory);
    ReserveStandardStreams();
    RouteXmlMessages();
    KeepShaderCachePrivate();
    int status = RunCommand(argc, argv);
    StopPluginWatchdog();
    return FinishStandardOutput(status);
}
