/*
 * Holds the validator's checks as one ordered table and hands it out by reference. A row ties a
 * name to its text for --list, to the names it depends on and to the function that does the work.
 * The rows start with load.symbols, the only one without a dependency, and go on through the entry
 * function, the resolving of APIs, the plugin's start and its commands. The checks of views, GL,
 * resources and the shared process build on those. Dependencies are plain text, so renaming a
 * check means changing its name in the other rows' lists as well.
 */
#include "checkdef.h"
#include "checks.h"

const std::vector<CCheckDef>& CheckDefs()
{
    // One row a check, laid out by hand to be read as a table.
    // clang-format off
    static const std::vector<CCheckDef> defs = {
        {"load.symbols", "the file loads with every symbol bound", {}, CheckSymbols},
        {"load.entry", "it exports the entry function Vonex_EnumerateInterfaces", {"load.symbols"}, CheckEntry},
        {"load.exports", "it exports only the module system's names", {"load.symbols"}, CheckExports},
        {"entry.version", "the entry function refuses versions other than \"3\"", {"load.entry"}, CheckVersion},
        {"entry.accept", "the entry function accepts \"3\" with a named, described client", {"load.entry"}, CheckAccept},
        {"entry.sink", "the module adopts the host's log sink", {"entry.accept"}, CheckSink},
        {"apis.declared", "the declared APIs are well-formed, of this host's table sizes", {"entry.accept"}, CheckDeclarations},
        {"resolve.host", "every requirement resolves against vekhost", {"apis.declared"}, CheckResolution},
        {"plugin.table", "all four plugin-table entries are set", {"resolve.host"}, CheckPluginTable},
        {"plugin.init", "VEKPlug_Init returns", {"plugin.table"}, CheckInit},
        {"plugin.name", "VEKPlug_GetName gives a name", {"plugin.init"}, CheckName},
        {"plugin.commands", "the command list is well-formed", {"plugin.init"}, CheckCommandList},
        {"commands.dispatch", "every command runs, its file dialog cancelled or answered", {"plugin.commands"}, CheckDispatch},
        {"commands.unknown", "an unknown command and the empty text do nothing harmful", {"plugin.init"}, CheckUnknownCommands},
        {"host.filetypes", "the texts given to RegisterFileType stay as they were while the module is loaded (the host may keep them, not copies)", {"commands.dispatch"}, CheckFileTypeTexts},
        {"host.entries", "it calls only the host entries vekhost provides", {"commands.dispatch"}, CheckHostEntries},
        {"views.references", "hooked windows live while hooked; references come in pairs", {"commands.dispatch"}, CheckViewReferences},
        {"commands.sequences", "random sequences of its commands (--seed, --repeat), each run twice in a row, with redraws between, run clean", {"views.references"}, CheckSequences},
        {"output.determinism", "one sequence gives the same console text and GL calls in two fresh processes (a warning)", {"commands.sequences"}, CheckDeterminism},
        {"gl.balance", "each window's drawing is balanced (begin/end, push/pop)", {"views.references"}, CheckGLBalance},
        {"gl.errors", "each window's drawing leaves no GL error", {"gl.balance"}, CheckGLErrors},
        {"gl.state", "each window's drawing leaves the GL state as it found it (line width, matrix mode and matrices, enables, blend and depth)", {"gl.balance"}, CheckGLState},
        {"draw.frames", "a few hundred redraws grow neither the heap nor the resident memory (fails); a redraw within 16 ms and finite vertices (warnings)", {"gl.balance"}, CheckFrames},
        {"gl.outside", "no GL call in a command, outside a window's drawing", {"commands.dispatch"}, CheckGLOutside},
        {"module.shutdown", "shutdown and unload run clean", {"views.references"}, CheckShutdown},
        {"module.files", "no file left open after the unload; a command that leaves one open is a warning (a plugin may keep a file on purpose)", {"module.shutdown"}, CheckFiles},
        {"module.threads", "host-table calls come from the host's thread; no thread outlives the unload; a command that leaves one running is a warning (it may be a worker)", {"module.shutdown"}, CheckThreads},
        {"module.rounds", "repeated rounds grow neither the heap nor the open files (fails), nor the anonymous mappings (a warning)", {"module.shutdown", "module.threads"}, CheckRounds},
        {"module.leaks", "no command grows the heap each time it runs, measured per command", {"module.rounds", "commands.sequences", "gl.outside"}, CheckLeaks},
        {"output.stdout", "nothing on standard output outside the host's console", {"entry.sink", "module.shutdown"}, CheckOutput},
        {"output.stderr", "nothing on standard error (a warning: it reaches the user's terminal)", {"module.shutdown"}, CheckStderr},
        {"process.state", "the working folder and its files, the locale, the signal mask and handlers and the umask stay as they were (fails); the environment too (a warning: a plugin may set a variable for a library it loads)", {"module.shutdown"}, CheckProcessState},
        {"module.held", "no timer armed (alarm, setitimer, timer_create), child process or library left by a command (a warning) or after the unload (fails; a library left is a warning)", {"module.shutdown"}, CheckHeldByCommands},
        {"plugin.timing", "VEKPlug_Init and each command return within --slow MS (a warning: slow is not wrong)", {"commands.dispatch"}, CheckTiming},
    };
    // clang-format on
    return defs;
}
