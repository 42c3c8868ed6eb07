// vekhost validate: each defective module fails the check meant for it and
// no other; the project's own plugins pass everything; the report, its JSON
// and the options.

#include <dirent.h>
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "igl.h"
#include "iplugin.h"
#include "leakcheckoff.h"
#include "monotonic.h"
#include "ptyprocess.h"
#include "read_file.h"
#include "temp_dir.h"
#include "validate/helditems.h"
#include "validate/resources.h"
#include "vekhost_run.h"
#include "vekplugin.h"

namespace
{

// Turns a fixture's bare name into the path of its module: "hello" becomes hello.so in the fixture
// folder. The bare name is also the test's name for the defect rows and the start of the sanitizer
// report's file name, so renaming a fixture touches those places too.
std::string Fixture(const std::string& name)
{
    return std::string(VALIDATE_FIXTURE_DIR) + "/" + name + ".so";
}

// The project's own plugin is built into another folder than the fixtures, so it has a path
// function of its own.
std::string Vyrview()
{
    return std::string(VYRVIEW_MODULE_DIR) + "/vyrview.so";
}

// The validator's limit per check, scaled to the build under test: its own
// default (10 s) is meant for a plain build on a quiet machine.
std::string CheckTimeout(int plainSeconds)
{
    // The option takes whole seconds from 1 to 3600, so the scaled product has to stay in that
    // range. A row that expects the limit in its message must build both with this function, or
    // the two differ on a scaled build.
    return std::to_string(plainSeconds * TimeScale());
}

// Compares whole arguments only. An option written as "--timeout=6" is not found by the name
// "--timeout"; RunValidate would then add its default as well, and the validator refuses an option
// that is given twice. Callers that set a limit therefore pass the name and the value as two
// arguments.
bool Has(const std::vector<std::string>& args, const std::string& arg)
{
    return std::find(args.begin(), args.end(), arg) != args.end();
}

// Runs vekhost validate; a limit the arguments do not set is the scaled
// default, and the limit of a slow call a generous one (1 s, scaled), so
// that a busy machine warns of no good plugin.
CProcessResult RunValidate(const std::vector<std::string>& args)
{
    // The defaults go in front of the caller's arguments and not behind them: a caller may pass
    // "--", after which everything counts as a module file, as the OptionsEnded row does.
    std::vector<std::string> all = {"validate"};
    if (!Has(args, "--list"))
    {
        if (!Has(args, "--timeout"))
            all.insert(all.end(), {"--timeout", CheckTimeout(10)});
        if (!Has(args, "--slow"))
            all.insert(all.end(), {"--slow", std::to_string(1000 * TimeScale())});
    }
    all.insert(all.end(), args.begin(), args.end());
    return RunVekhost(all);
}

// One line of the text report.
struct CLine
{
    // One of PASS, FAIL, WARN and SKIP, as the expression in CheckLines lets no other word
    // through.
    std::string status;
    std::string name;
    std::string message;
};

// The check lines of a report ("PASS  name  message"); other lines (the
// module's heading, the closing count) are left out.
std::vector<CLine> CheckLines(const std::string& out)
{
    // Two blanks follow the status, and at least one pads the name. "PASS  gl.state   text" gives
    // the status "PASS", the name "gl.state" and the message "text"; the message runs to the end
    // of the line and may hold blanks itself. The expression is static because compiling it costs
    // far more than matching a line.
    static const std::regex LINE("^(PASS|FAIL|WARN|SKIP)  (\\S+) +(.*)$");
    std::vector<CLine> lines;
    for (const std::string& text : Lines(out))
    {
        std::smatch m;
        // The matches refer to the loop's text, and the new entry takes them as strings of its
        // own, so the result stays valid after the report is gone.
        if (std::regex_match(text, m, LINE))
            lines.push_back({m[1], m[2], m[3]});
    }
    return lines;
}

// Asks the validator itself, by counting the lines of --list, so that a new check needs no change
// in the tests that expect a line for every check. Each call starts a process.
size_t CheckCount()
{
    return Lines(RunValidate({"--list"}).out).size();
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder)
{
    // A folder that cannot be opened gives an empty list, the same as an empty folder. The result
    // is sorted since readdir promises no order, and the callers compare whole lists.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const struct dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string WithoutAddresses(const std::string& text)
{
    // Turns "(0x55d0c0)" into "(0x?)", so that texts from two processes can be compared although
    // their addresses differ. Only lower-case hexadecimal digits are taken, and an expected text
    // has to be written with "0x?" in the address's place.
    return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "0x?");
}

// One defective module and the single check that has to notice it. Most rows need only the first
// three fields; the others have defaults for a failure with a fixed message and no options. A null
// message marks a row whose text is made or matched elsewhere: wrong_size and packed in Expected,
// leak in the test itself.
struct CDefect
{
    const char* fixture;
    // The name as the report prints it. The test lets each other check only pass or be skipped, so
    // a defect that also trips a second check fails its row.
    const char* check;
    // {module} stands for the module's path.
    const char* message;
    // A warning fails nothing: the run ends with status 0.
    const char* status = "FAIL";
    // Options of its own, before the module.
    std::vector<std::string> options = {};
    // The message is a regular expression, for what differs from run to run.
    bool pattern = false;
    // Measured only where the resident memory and the mappings follow what
    // the process keeps (not under the sanitizer).
    bool residentCounted = false;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the type's namespace.
// Without it a failing test would print the structure's raw bytes in place of the fixture's name.
void PrintTo(const CDefect& d, std::ostream* os)
{
    *os << d.fixture;
}

// Sizes are taken from the headers at build time, so the expected texts follow a change of the
// tables. These constants stand above the rows and functions that use them, because objects of one
// source file are initialised in the order they are defined.
const std::string SIZE_QGL = std::to_string(sizeof(_VEKQglTable));
// What a #pragma pack left open takes from each table: the padding after its
// leading int.
const size_t PACKED_LESS = offsetof(_VEKPluginTable, m_pfnVEKPlug_Init) - sizeof(int);
// The wrong_size fixture asks for a table that is four pointers short: with 8-byte pointers that
// is 32 bytes less than the host's.
const std::string SHORT_QGL = std::to_string(sizeof(_VEKQglTable) - 4 * sizeof(void*));

// Each row becomes one test. In a plain row the message is the whole text of the line, with
// placeholders filled in by Expected and addresses written as "0x?". In a pattern row it is an
// expression for the whole line: parentheses and dots are escaped, and no placeholder is filled
// in. Where a literal is split after a hexadecimal escape, as in "\x9b" "2J", the split keeps the
// following digit out of the escape.
const CDefect DEFECTS[] = {
    {"null_name", "plugin.name",
     "VEKPlug_GetName returned NULL: return the plugin's name, a text that lives as long as the module"},
    {"null_entry", "plugin.table",
     "plugin 'defect' left m_pfnVEKPlug_Dispatch null: its RequestAPI for 'plugin' must set all four entries"},
    {"crash_command", "commands.dispatch", "crashed with SIGSEGV in command 'Crash...'"},
    {"hang",
     "commands.dispatch",
     "timed out after {timeout} s in command 'Hang...'",
     "FAIL",
     {"--timeout", CheckTimeout(1)}},
    {"exit_init", "plugin.init", "called exit(3) in VEKPlug_Init"},
    {"init_throws", "plugin.init",
     "threw std::runtime_error (\"defect: no settings\") in VEKPlug_Init: catch exceptions inside the plugin; "
     "one that leaves its code ends most hosts"},
    {"unbalanced_begin", "gl.balance",
     "Draw3D of 3D window 1 after VEKPlug_Init: called glPopAttrib between glBegin and glEnd; left glBegin open "
     "(call glEnd before returning) (and 4 more)"},
    {"unbalanced_push", "gl.balance",
     "Draw3D of 3D window 1 after VEKPlug_Init: pushed attributes once more than it popped (glPushAttrib without "
     "glPopAttrib) (and 4 more)"},
    {"wrong_size", "apis.declared", nullptr},
    {"sink_not_adopted", "entry.sink",
     "its module-system lines went to standard output (\"AddAPI: VNX_PROVIDE 0x? 'plugin' 'defect' from 'defect "
     "plugin 1.0', size "
     "{plugin size}\"): call Set_Vnx_Printf(pServer->Get_Vnx_Printf()) in "
     "Vonex_EnumerateInterfaces right after the version check"},
    {"any_version", "entry.version",
     "Vonex_EnumerateInterfaces accepted the version '2': compare it with \"3\" (strcmp) and return NULL, declaring "
     "nothing, when it differs"},
    {"over_release", "views.references",
     "3D window 1 was destroyed while the host still held a reference to it: its reference count was released more "
     "often than taken (an over-release); count the plugin's own reference and let only the host's DecRef give back "
     "the host's"},
    {"unknown_crash", "commands.unknown",
     "crashed with SIGSEGV in the unknown command 'vekhost validate: no such command'"},
    {"leak", "module.rounds", nullptr},
    {"no_entry", "load.entry",
     "module '{module}' does not export Vonex_EnumerateInterfaces: define it as VONEX_EXPORT CVonexClient* "
     "Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer) and build the module with "
     "vonex_add_module, whose export list keeps the module system's names"},
    {"undefined", "load.symbols",
     "module '{module}' uses 'defect_missing_helper(int)' (_Z21defect_missing_helperi), which neither it nor the "
     "host defines: define it or link what defines it (vonex_add_module links with --no-undefined, so the build "
     "reports it)"},
    {"stray_unhook", "views.references", "UnHookGL3DWindow was called with a window that is not hooked (0x?)"},
    {"unprovided_entry", "host.entries",
     "called m_pfnHostEntry12 (entry 12 of the brontel table) in command 'Greet...', which vekhost does not provide "
     "(the call returned 0): a plugin that vekhost runs uses only the console, message box, file dialog, file-type "
     "registry and project keys",
     "WARN"},
    {"fork_orphan", "commands.dispatch",
     "left 1 process running after the check ('vekhost'): wait for every process it starts (waitpid), or end it, "
     "before the call returns"},
    {"kill_parent", "commands.dispatch",
     "killed its parent, the validator's process that runs the check (it was killed (SIGKILL)), in command "
     "'Greet...': a plugin never signals or ends the host's process"},
    {"flood_stdout", "output.stdout",
     "wrote on standard output outside the host's console (\"flooded\"): print through the console, "
     "g_FuncTable.m_pfnSysPrintf, and leave the module system's lines to the adopted log sink (its output was cut "
     "at 4 MiB)"},
    {"setlocale", "process.state",
     "after command 'Greet...': changed the locale's LC_NUMERIC from 'C' to 'C.UTF-8' (setlocale), which changes how "
     "the host reads and prints numbers: use a locale_t of its own (newlocale, uselocale) or none"},
    {"chdir", "process.state",
     "after command 'Greet...': changed the working folder (chdir): use absolute paths, or the project's base path, "
     "and leave the folder as it is"},
    {"setenv", "process.state",
     "after command 'Greet...': changed the environment variable DEFECT_SETTING (setenv, putenv, unsetenv), which "
     "every module and the host share: pass settings to what needs them instead",
     "WARN"},
    {"signal", "process.state",
     "after command 'Greet...': changed what SIGPIPE does from the default to ignored (signal, sigaction): the "
     "signals are the host's, leave them be"},
    {"write_file", "process.state",
     "after command 'Greet...': made 'defect.txt' in the working folder: write the plugin's files under the "
     "project's base path or the user's folders, never where the host happens to run"},
    {"thread_call", "module.threads",
     "called m_pfnSysPrintf in command 'Greet...' from a thread of its own: call the host's tables only from the "
     "thread that calls the plugin, and hand results back to it (the next command or redraw)"},
    {"thread_hook", "module.threads",
     "called m_pfnHookGL3DWindow in command 'Greet...' from a thread of its own: call the host's tables only from the "
     "thread that calls the plugin, and hand results back to it (the next command or redraw)"},
    {"thread_file_types", "module.threads",
     "called m_pfnGetFileTypeRegistry in command 'Greet...' from a thread of its own: call the host's tables only from the "
     "thread that calls the plugin, and hand results back to it (the next command or redraw)"},
    {"thread_project_key", "module.threads",
     "called m_pfnReadProjectKey in command 'Greet...' from a thread of its own: call the host's tables only from the "
     "thread that calls the plugin, and hand results back to it (the next command or redraw)"},
    {"thread_gl", "module.threads",
     "called glFlush in command 'Greet...' from a thread of its own: call the host's tables only from the "
     "thread that calls the plugin, and hand results back to it (the next command or redraw)"},
    {"thread_unprovided", "module.threads",
     "called m_pfnHostEntry12 in command 'Greet...' from a thread of its own: call the host's tables only from the "
     "thread that calls the plugin, and hand results back to it (the next command or redraw)"},
    {"thread_left", "module.threads",
     "left 1 thread running after its unload ('vekhost' first seen after command 'Greet...'): its code is gone once "
     "unloaded; stop and join every thread it starts in its client's Shutdown"},
    // Both hold what they started until the module is unloaded.
    {"file_kept",
     "module.files",
     "after command 'Greet...': left /dev/null \\(fd [0-9]+\\) open: close a file before the command returns, or open "
     "what the plugin keeps in VEKPlug_Init",
     "WARN",
     {},
     true},
    {"worker_kept", "module.threads",
     "after command 'Greet...': left 1 thread running ('vekhost'): finish a command's work before it returns, or "
     "start the plugin's workers in VEKPlug_Init",
     "WARN"},
    {"gl_outside", "gl.outside",
     "called glClear in command 'Greet...', outside any window's drawing, where no GL context is current: draw only "
     "in Draw2D or Draw3D; in a command, change the plugin's state and let the next redraw show it"},
    {"stderr", "output.stderr",
     "wrote on standard error (\"defect: a note on stderr\"): report through the console "
     "(g_FuncTable.m_pfnSysPrintf), and leave the module system's lines to the adopted log sink",
     "WARN"},
    // Its VEKPlug_Init sleeps 300 ms.
    {"slow_init",
     "plugin.timing",
     "VEKPlug_Init took longer than 200 ms (--slow), and the host's window waits meanwhile: do slow work lazily, or "
     "on a thread of its own that does not call the host",
     "WARN",
     {"--slow", "200", "-j", "4", "--timeout", CheckTimeout(3)}},
    {"double_free",
     "commands.sequences",
     "aborted (SIGABRT) in command 'Reset...' (with a recording chosen), run again at once, step 1 of the sequence of "
     "seed 1 (replay: vekhost validate --seed 1 --repeat 1 --include '^commands\\.sequences$' {module})",
     "FAIL",
     {"--seed", "1"}},
    {"jitter",
     "output.determinism",
     "the sequence of seed 1 gave different results in two fresh processes, first at console line [0-9]+ \\('defect: "
     "process [0-9]+' against 'defect: process [0-9]+'\\): let what it prints and draws depend only on its input, "
     "not on the time, addresses, the process or unseeded random numbers",
     "WARN",
     {"--seed", "1"},
     true},
    {"small_leak",
     "module.leaks",
     "command 'Greet...' leaks about [0-9]+ bytes each time it runs \\(over 16 more runs in one load\\): free what it "
     "allocates, or keep one buffer and reuse it",
     "FAIL",
     {},
     true},
    {"own_crc32",
     "load.exports",
     "exports [0-9]+ names besides the module system's \\(.*\\), which can bind across modules: build it with "
     "vonex_add_module, whose export list keeps only Vonex_EnumerateInterfaces, the VEKPlug_ entries and the log "
     "functions; 'crc32' is also defined by libz\\.so\\.1, and its calls reach libz\\.so\\.1's definition instead "
     "of its own",
     "WARN",
     {},
     true},
    {"blank_name", "plugin.commands",
     "item 4 '  ' is blank: give each command a visible name in \"Greet...;-;Open...;  \""},
    {"multiline_name", "plugin.commands",
     "item 4 'Two\\nLines' holds a line end: a menu item is one line in \"Greet...;-;Open...;Two Lines\""},
    {"long_name", "plugin.commands",
     "item 4 'xxxxxxxxxxxxxxxxxxxxxxxx...' is 300 bytes long: a menu shows at most 255 in "
     "\"Greet...;-;Open...;xxxxx...\""},
    // Terminal controls where a menu shows text: ESC, the C1 control CSI in
    // UTF-8, and a raw byte 0x80 that a surrogate's UTF-8 form ends in.
    {"escape_name", "plugin.name",
     "VEKPlug_GetName gives 'defect\x1b]0;PWNED\x07\x1b[2J', which holds a control character: return plain text, "
     "shown in the host's menu"},
    {"escape_commands", "plugin.commands",
     "item 4 'Red\x1b[31m!\xc2\x9b"
     "2J' holds a control character: a menu item is plain text in \"Greet...;-;Open...;Red\x1b[31m!\xc2\x9b"
     "2J\""},
    // The config-plugin example without the configuration file it needs.
    {"configured", "entry.accept",
     "Vonex_EnumerateInterfaces returned NULL for the version \"3\": it takes its APIs from the module configuration "
     "file and no file was given: give one with a section 'configured' with -c FILE, as vekhost -c takes it"},
    // The draw path, over many frames.
    {"gl_state", "gl.state",
     "Draw3D of 3D window 1 after VEKPlug_Init: left the line width at 5 (was 1); left the matrix mode GL_PROJECTION "
     "(was GL_MODELVIEW); changed the projection matrix (and 9 more): the host's grid and the other windows draw "
     "with what a window leaves, so put back what it changes (glPushAttrib and glPopAttrib around the change, "
     "glPushMatrix and glPopMatrix around a matrix's)"},
    {"draw_growth",
     "draw.frames",
     "the heap grew by [0-9]+ bytes a frame over 200 redraws after every command \\(with a recording chosen\\): "
     "something Draw3D or Draw2D adds to is never emptied; clear it each frame, or build what is drawn once, "
     "outside the draw",
     "FAIL",
     {},
     true},
    {"nan_vertex", "draw.frames",
     "plugin 'defect': Draw3D of 3D window 1 in the redraws after every command (with a recording chosen): drew 1 "
     "vertex that is not finite (NaN or infinite): the host leaves them out of the picture and its framing; look "
     "for a division by zero or a coordinate never set",
     "WARN"},
    // Its Draw3D takes 20 ms, and a redraw draws it twice.
    {"slow_draw",
     "draw.frames",
     "a redraw took [0-9]+\\.[0-9] ms \\(the median of 10 redraws\\) against a budget of 16\\.0 ms, at 4 vertices a "
     "frame: draw less each frame, and compute what is drawn outside Draw3D and Draw2D",
     "WARN",
     {},
     true},
    // What a command leaves in the process besides files and threads.
    {"alarm", "module.held",
     "after command 'Greet...': left an alarm (alarm, or setitimer's ITIMER_REAL; SIGALRM ends the host when it "
     "fires) armed: disarm what a command arms before it returns (alarm(0), timer_delete): the host's signals go to "
     "its own handlers",
     "WARN"},
    {"fork_exit",
     "module.held",
     "left process [0-9]+ \\('vekhost'(, ended and never waited for)?, first seen after command 'Greet\\.\\.\\.'\\) "
     "behind after its unload: wait for every process it starts \\(waitpid\\) before its unload",
     "FAIL",
     {},
     true},
    {"dlopen_kept", "module.held",
     "after command 'Greet...': left 'libdep.so' loaded: dlclose what a command dlopens once it is done with it, or "
     "open what the plugin keeps in VEKPlug_Init",
     "WARN"},
    {"mmap_kept",
     "module.rounds",
     "the anonymous mappings grew by 10[0-9][0-9] KiB per round over 16 rounds of load, init, every command and "
     "unload: munmap what it maps, at the latest at unload",
     "WARN",
     {},
     true,
     true},
    // The validator as a strict host.
    {"freed_file_type",
     "host.filetypes",
     "the file type 'defect grid files of the plugin' of the key 'defect' \\(.*\\) changed before its unload: a "
     "host keeps the texts RegisterFileType is given, not copies; pass texts that live as long as the module "
     "\\(string literals, or texts the plugin keeps until its unload\\)",
     "FAIL",
     {},
     true},
    {"write_project_key", "commands.dispatch",
     "crashed with SIGSEGV in command 'Greet...', writing into the project key 'basepath' it was given by "
     "ReadProjectKey: the text is the host's, to be read only; copy it to change it"},
    {"local_commands",
     "plugin.commands",
     "VEKPlug_GetCommandList gave different texts in two calls in a row \\(.*\\): return a text that lives as "
     "long as the module \\(a string literal, or a static or member of the plugin\\), never c_str\\(\\) of a "
     "local or a buffer on the stack",
     "FAIL",
     {},
     true},
    {"packed", "apis.declared", nullptr},
    {"surrogate_name", "plugin.name",
     "VEKPlug_GetName gives 'defect \xed\xa0\x80', which holds a control character: return plain text, shown in "
     "the host's menu"},
};

// Builds the text of a plain row. Two fixtures get theirs from the table sizes, the rest start
// from the row's message, and then the placeholders are replaced. The leak row has a null message
// too, but the test matches that one before it would come here; a new row without a message needs
// a branch in one of the two places.
std::string Expected(const CDefect& defect)
{
    std::string text;
    if (std::string(defect.fixture) == "wrong_size")
        text = "requires qgl of " + SHORT_QGL + " bytes; this host's qgl table is " + SIZE_QGL +
               " bytes: declare it with sizeof(_VEKQglTable) and rebuild against the installed headers";
    else if (std::string(defect.fixture) == "packed")
    {
        // Makes one table's part of the message. The table's short name is what follows the first
        // blank: "requires brontel" gives "brontel". The declared size is the host's less
        // PACKED_LESS; with an 8-byte aligned pointer right after a 4-byte int that is 8 - 4 = 4
        // bytes less.
        auto declared = [](const std::string& what, const char* type, size_t size) {
            std::string major = what.substr(what.find(' ') + 1);
            return what + " of " + std::to_string(size - PACKED_LESS) + " bytes; this host's " + major + " table is " +
                   std::to_string(size) + " bytes: declare it with sizeof(" + type +
                   ") and rebuild against the installed headers";
        };
        // The hint once, with the first table packing explains.
        text = declared("provides plugin", "_VEKPluginTable", sizeof(_VEKPluginTable)) + " (" +
               std::to_string(PACKED_LESS) +
               " bytes less is what a #pragma pack left open before the SDK's headers makes of it: close it with "
               "#pragma pack(pop) before including them); " +
               declared("requires brontel", "_VEKFuncTable_1", sizeof(_VEKFuncTable_1)) + "; " +
               declared("requires qgl", "_VEKQglTable", sizeof(_VEKQglTable));
    }
    else
        text = defect.message;
    // Each placeholder is searched again from the start until none is left, so a replacement must
    // not contain its own placeholder, or the loop would not end. {timeout} stands for one scaled
    // second, whatever the row's options say; a row that uses it has to pass CheckTimeout(1) as
    // its limit, as the hang row does.
    for (const auto& field : {std::make_pair(std::string("{module}"), Fixture(defect.fixture)),
                              std::make_pair(std::string("{plugin size}"), std::to_string(sizeof(_VEKPluginTable))),
                              std::make_pair(std::string("{timeout}"), CheckTimeout(1))})
        for (size_t at; (at = text.find(field.first)) != std::string::npos;)
            text.replace(at, field.first.size(), field.second);
    return text;
}

// Under AddressSanitizer a crash is its report and an abort; the deliberate
// crashes should end the check's process as they would anywhere else, in
// every test here.
const bool g_PlainCrashes = [] {
    // Runs before main, so it is in place before any test starts a process. A later flag overrides
    // an earlier one, which is why the setting is appended to what the user gave; when the
    // variable was unset the value is ":handle_segv=0", and the empty part before the colon is
    // ignored. The variable is inherited by the processes started from here.
    const char* options = getenv("ASAN_OPTIONS");
    std::string all = std::string(options ? options : "") + ":handle_segv=0";
    return setenv("ASAN_OPTIONS", all.c_str(), 1) == 0;
}();

// Adds nothing to GoogleTest's own class; a parameterised test needs a named fixture class to be
// tied to its rows.
class ValidateDefectTest : public testing::TestWithParam<CDefect>
{
};

// Runs every check on one defective module and reads the report line by line. The line of the
// check meant for the defect must carry the row's status and message; the others may pass, or be
// skipped, but neither warn nor fail. That makes a row guard against false alarms in the whole
// validator as well as against a missed defect.
TEST_P(ValidateDefectTest, TripsTheCheckMeantForItAndNoOther)
{
    const CDefect& defect = GetParam();
    if (defect.residentCounted && !ResidentCountable())
        GTEST_SKIP() << "the mappings are the sanitizer's too";
    std::vector<std::string> args = defect.options;
    // Only the hanging fixture waits for its limit, which it sets short; the
    // others get room for a machine busy with other work.
    if (!Has(args, "--timeout"))
        args.insert(args.end(), {"--timeout", CheckTimeout(10)});
    args.push_back(Fixture(defect.fixture));
    CProcessResult result = RunValidate(args);
    // A failed check ends the run with 1; a warning, without --strict, with 0.
    EXPECT_EQ(std::string(defect.status) == "FAIL" ? 1 : 0, result.status) << result.err;
    std::vector<CLine> lines = CheckLines(result.out);
    // A check that could not run still gets a line, with SKIP, so the number of lines is the same
    // for a module that fails early and for one that passes.
    EXPECT_EQ(CheckCount(), lines.size()) << result.out;
    // The private folder is the validator's own business.
    EXPECT_EQ(std::string::npos, result.out.find("vekhost-validate-")) << result.out;
    // Without this flag a report that never names the expected check would pass, since the loop
    // judges only the lines it meets.
    bool found = false;
    for (const CLine& line : lines)
    {
        if (line.name != defect.check)
        {
            // SKIP is accepted because checks that depend on a failed one are not run. WARN is
            // not: a second finding on the same defect would mislead the plugin's author.
            EXPECT_THAT(line.status, testing::AnyOf("PASS", "SKIP")) << line.name << ": " << line.message;
            continue;
        }
        found = true;
        EXPECT_EQ(defect.status, line.status);
        // The bytes a round leaks depend on the allocator and the build, so the number is left
        // open. MatchesRegex has to match the whole message, so the wording around the number is
        // still fixed.
        if (std::string(defect.fixture) == "leak")
            EXPECT_THAT(line.message, testing::MatchesRegex("the heap grew by [0-9]+ bytes per round over 16 rounds "
                                                            "of load, init, every command and unload: free what "
                                                            "each command allocates, or release it at unload"));
        else if (defect.pattern)
            EXPECT_THAT(line.message, testing::MatchesRegex(defect.message));
        else
            EXPECT_EQ(Expected(defect), WithoutAddresses(line.message));
    }
    EXPECT_TRUE(found) << result.out;
}

// The fixture's name becomes the last part of the test's name, which lets one defect be run alone
// with a filter. GoogleTest wants these names unique and made of letters, digits and underscores,
// so a fixture can have only one row in the table.
INSTANTIATE_TEST_SUITE_P(Defects, ValidateDefectTest, testing::ValuesIn(DEFECTS),
                         [](const testing::TestParamInfo<CDefect>& info) { return std::string(info.param.fixture); });

// A good plugin and what it is validated with: the examples that need a
// configuration file or a module beside them get them as their READMEs say.
struct CGoodPlugin
{
    const char* name;
    // Everything after "validate", the module itself included, since some plugins need an option
    // and its file before it.
    std::vector<std::string> args;
};

void PrintTo(const CGoodPlugin& plugin, std::ostream* os)
{
    *os << plugin.name;
}

class ValidateGoodPluginTest : public testing::TestWithParam<CGoodPlugin>
{
};

// Stricter than the defect test: here a skipped check is as wrong as a failed one, because a good
// plugin gives no check a reason to be left out.
TEST_P(ValidateGoodPluginTest, PassesEveryCheckWithoutAWarning)
{
    CProcessResult result = RunValidate(GetParam().args);
    EXPECT_EQ(0, result.status) << result.err;
    std::vector<CLine> lines = CheckLines(result.out);
    EXPECT_EQ(CheckCount(), lines.size());
    for (const CLine& line : lines)
        EXPECT_EQ("PASS", line.status) << line.name << ": " << line.message;
    // The closing count is the last line of the report. Comparing it whole also proves that the
    // summary agrees with the lines above it.
    EXPECT_EQ(std::to_string(CheckCount()) + " passed, 0 failed, 0 warned, 0 skipped", Lines(result.out).back());
}

// The "configured" module is the one that fails entry.accept among the defects; with its
// configuration file it has to pass everything. In the api_modules case -m loads "greeter" as a
// companion, and only "greeted" is validated, so the report still has one line for each check.
INSTANTIATE_TEST_SUITE_P(Good, ValidateGoodPluginTest,
                         testing::Values(CGoodPlugin{"vyrview", {Vyrview()}}, CGoodPlugin{"hello", {Fixture("hello")}},
                                         CGoodPlugin{"sound", {Fixture("sound")}},
                                         CGoodPlugin{"config_plugin",
                                                     {"-c", std::string(EXAMPLES_DIR) + "/config-plugin/modules.xml",
                                                      Fixture("configured")}},
                                         CGoodPlugin{"api_modules", {"-m", Fixture("greeter"), Fixture("greeted")}}),
                         [](const testing::TestParamInfo<CGoodPlugin>& info) { return std::string(info.param.name); });

// A configuration file without the module's section: the module declines,
// and the check says which section is missing from which file.
TEST(ValidateConfig, AConfigurationWithoutTheModulesSectionIsNamed)
{
    CTempDir dir;
    // The file is well-formed and has a section, only for another module. That separates this case
    // from the file that cannot be parsed, which is refused with status 2.
    std::string config = dir.Write("modules.xml",
                                   "<?xml version=\"1.0\"?>\n<modules>\n  <module name=\"other\">\n"
                                   "    <api name=\"plugin\">other</api>\n  </module>\n</modules>\n");
    CProcessResult result = RunValidate({"--include", "^entry\\.accept$", "-c", config, Fixture("configured")});
    EXPECT_EQ(1, result.status) << result.err;
    std::vector<CLine> lines = CheckLines(result.out);
    // ASSERT and not EXPECT, here and in the tests below: the next lines index the list, so the
    // test has to stop when the line is missing.
    ASSERT_EQ(1u, lines.size()) << result.out;
    EXPECT_EQ("FAIL", lines[0].status);
    EXPECT_EQ(
        "Vonex_EnumerateInterfaces returned NULL for the version \"3\": it takes its APIs from the module "
        "configuration file and '" +
            config + "' has no section 'configured': add one",
        lines[0].message);
}

// A configuration file the module server cannot parse is refused before
// any check runs, as vekhost refuses it.
TEST(ValidateConfig, AFileThatIsNoConfigurationIsRefused)
{
    CTempDir dir;
    std::string config = dir.Write("modules.xml", "not xml\n");
    CProcessResult result = RunValidate({"-c", config, Fixture("configured")});
    // Status 2 means that the run was refused, in contrast to 1, a check that failed. The empty
    // standard output shows that not even a module's heading was written.
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("", result.out);
    // Only the last line is compared, which leaves room for other diagnostics on standard error
    // before it.
    EXPECT_EQ("vekhost: validate: cannot read the module configuration file '" + config +
                  "' (missing, or not well-formed XML)",
              Lines(result.err).back());
}

// The plugin's own files answer the file dialog (--answer, --samples): the
// own_file fixture faults on a file of its own type only, which neither the
// recording nor the garbage reaches; the sound plugin takes the same file.
struct CAnswerRun
{
    const char* name;
    const char* fixture;
    // {sample} stands for the sample file, {samples} for its folder.
    std::vector<std::string> options;
    // The commands.dispatch line; the other checks pass, or are skipped
    // after a failure.
    const char* status;
    // Compared after its placeholders are filled in with the paths of this run's temporary folder,
    // which are known only once the test runs.
    const char* message;
};

void PrintTo(const CAnswerRun& run, std::ostream* os)
{
    *os << run.name;
}

// The first row is the control for the next two: the same fixture passes while the dialog is
// answered with a recording and garbage alone, so the later failures are due to the sample file.
// The last row gives a sound plugin the same file, to show that the file by itself fails nothing.
const CAnswerRun ANSWER_RUNS[] = {
    {"OwnFileFaultUnseenWithoutIt",
     "own_file",
     {},
     "PASS",
     "2 commands dispatched: 'Greet...', 'Open...'; those that opened the file dialog also with a recording and "
     "with a file of garbage chosen"},
    {"OwnFileFaultCaughtWithAnswer",
     "own_file",
     {"--answer", "{sample}"},
     "FAIL",
     "crashed with SIGSEGV in command 'Open...' (with '{sample}' chosen)"},
    {"OwnFileFaultCaughtWithSamples",
     "own_file",
     {"--samples", "{samples}"},
     "FAIL",
     "crashed with SIGSEGV in command 'Open...' (with '{samples}/box.grid' chosen)"},
    {"GoodPluginTakesTheAnswer",
     "sound",
     {"--answer", "{sample}"},
     "PASS",
     "2 commands dispatched: 'Greet...', 'Open...'; those that opened the file dialog also with '{sample}' and "
     "with a file of garbage chosen"},
};

class ValidateAnswerTest : public testing::TestWithParam<CAnswerRun>
{
};

// Makes a sample file, lets the validator offer it through the file dialog, and judges the
// commands.dispatch line apart from the rest. Paths in the options and in the expected message go
// through the same replacement, so both name the user's file.
TEST_P(ValidateAnswerTest, DrivesTheDialogWithThePluginsOwnFiles)
{
    const CAnswerRun& run = GetParam();
    CTempDir dir;
    std::string samples = dir.File("samples");
    ASSERT_EQ(0, mkdir(samples.c_str(), 0700));
    std::string sample = samples + "/box.grid";
    const std::string content = "DEFECT GRID\n2 2\n";
    // The stream is a temporary, so it is closed and its content written out at the end of this
    // statement, before the validator reads the file.
    std::ofstream(sample) << content;
    // Takes the text by value and hands back the changed copy, so the shared rows stay as they
    // are. The closing brace belongs to each placeholder, which is why "{sample}" does not match
    // inside "{samples}".
    auto paths = [&](std::string text) {
        for (const auto& field :
             {std::make_pair(std::string("{sample}"), sample), std::make_pair(std::string("{samples}"), samples)})
            for (size_t at; (at = text.find(field.first)) != std::string::npos;)
                text.replace(at, field.first.size(), field.second);
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& option : run.options)
        args.push_back(paths(option));
    args.push_back(Fixture(run.fixture));
    CProcessResult result = RunValidate(args);
    EXPECT_EQ(std::string(run.status) == "FAIL" ? 1 : 0, result.status) << result.err;
    std::vector<CLine> lines = CheckLines(result.out);
    EXPECT_EQ(CheckCount(), lines.size()) << result.out;
    bool found = false;
    for (const CLine& line : lines)
        if (line.name == "commands.dispatch")
        {
            found = true;
            EXPECT_EQ(run.status, line.status);
            EXPECT_EQ(paths(run.message), line.message);
        }
        else
        {
            EXPECT_THAT(line.status, testing::AnyOf("PASS", "SKIP")) << line.name << ": " << line.message;
        }
    // The loop accepts a report without the dispatch line, so its presence is asserted here.
    EXPECT_TRUE(found) << result.out;
    // The copy the plugin opened lies in the private folder, which messages
    // name by the user's file instead.
    EXPECT_EQ(std::string::npos, result.out.find("vekhost-validate-")) << result.out;
    // The plugin was handed a copy: the user's file is as it was.
    EXPECT_EQ(content, ReadFile(sample));
}

INSTANTIATE_TEST_SUITE_P(Answers, ValidateAnswerTest, testing::ValuesIn(ANSWER_RUNS),
                         [](const testing::TestParamInfo<CAnswerRun>& info) { return std::string(info.param.name); });

// A small JSON reader, enough for the report: objects, arrays, strings
// (with their escapes) and numbers.
struct CJson
{
    // The kind of a value is not recorded: the reader fills the field that fits and leaves the
    // rest empty or zero. A missing value and an empty string therefore look alike to the tests.
    std::string text;
    double number = 0;
    // A vector of pairs keeps the members in the order of the file.
    std::vector<std::pair<std::string, CJson>> members;
    std::vector<CJson> items;

    // Looks for the first member of that name. A missing one gives a shared empty value in place
    // of an error, so that lookups can be chained, as in report["modules"].items; the test then
    // fails on the comparison and not on a bad reference. The reference returned lives as long as
    // the value it was taken from.
    const CJson& operator[](const std::string& key) const
    {
        for (const auto& member : members)
            if (member.first == key)
                return member.second;
        static const CJson none;
        return none;
    }
};

// Reads by recursive descent: Value looks at the next character, picks the kind, and calls itself
// for what arrays and objects hold. mAt is the one position that all the methods share and move
// forward; nothing steps back, so a reader serves for one text and one call of Read.
class CJsonReader
{
public:
    explicit CJsonReader(const std::string& text) : mText(text) {}

    // False when the whole text is not one JSON value.
    bool Read(CJson& value)
    {
        // The value may be followed by blanks but by nothing else. Without the test for the end,
        // text written after the report would go unnoticed, which is what the test of JSON on
        // standard output looks for.
        bool ok = Value(value);
        Blanks();
        return ok && mAt == mText.size();
    }

private:
    void Blanks()
    {
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // holds for bytes from 0x80 up where it is signed.
        while (mAt < mText.size() && isspace((unsigned char)mText[mAt]))
            mAt++;
    }
    // Skips blanks and takes the character only when it is the next one. On false the position
    // stays before the other character, so callers can try one possibility after another.
    bool Take(char c)
    {
        Blanks();
        if (mAt < mText.size() && mText[mAt] == c)
        {
            mAt++;
            return true;
        }
        return false;
    }
    // Appends to s, so the caller passes an empty string. It returns false at the first fault and
    // may leave part of the text in s by then.
    bool String(std::string& s)
    {
        if (!Take('"'))
            return false;
        while (mAt < mText.size() && mText[mAt] != '"')
        {
            char c = mText[mAt++];
            // JSON allows control characters in a string only as escapes. A raw one is refused, so
            // that a report which forgot to escape does not parse.
            if ((unsigned char)c < 0x20)
                return false;
            if (c != '\\')
            {
                s += c;
                continue;
            }
            if (mAt >= mText.size())
                return false;
            char e = mText[mAt++];
            if (e == 'u')
            {
                if (mAt + 4 > mText.size())
                    return false;
                unsigned code = (unsigned)std::stoul(mText.substr(mAt, 4), nullptr, 16);
                mAt += 4;
                s += code < 0x80 ? std::string(1, (char)code) : "\xef\xbf\xbd";
            }
            else
                s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        // The loop ends at a quote or at the end of the text. Only the quote is taken here, so an
        // unterminated string gives false.
        return Take('"');
    }
    bool Value(CJson& v)
    {
        Blanks();
        if (mAt >= mText.size())
            return false;
        if (mText[mAt] == '"')
            return String(v.text);
        if (Take('['))
        {
            // The empty array is handled first because the loop below reads a value before it
            // looks for a comma.
            if (Take(']'))
                return true;
            do
            {
                // The element is added first and then read in place, so nested values are built
                // where they stay and are not copied upwards.
                v.items.emplace_back();
                if (!Value(v.items.back()))
                    return false;
            } while (Take(','));
            return Take(']');
        }
        if (Take('{'))
        {
            if (Take('}'))
                return true;
            do
            {
                // The conditions run from left to right and stop at the first that fails: the key,
                // then the colon, then the value. Changing their order would read the text in the
                // wrong order.
                v.members.emplace_back();
                if (!String(v.members.back().first) || !Take(':') || !Value(v.members.back().second))
                    return false;
            } while (Take(','));
            return Take('}');
        }
        size_t used = 0;
        // std::stod reads the longest number at the front of the rest and tells its length in
        // used, by which the position moves. For "5, ..." used is 1, and the next Take finds the
        // comma.
        v.number = std::stod(mText.substr(mAt), &used);
        mAt += used;
        return used > 0;
    }

    // A reference and not a copy, so the text has to outlive the reader. The tests that pass a
    // temporary build the reader and call Read within one expression, which keeps the temporary
    // alive.
    const std::string& mText;
    size_t mAt = 0;
};

// The JSON report writes a status in lower case, the text report in upper case; this makes the two
// comparable.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = (char)toupper((unsigned char)c);
    return text;
}

// Writes both reports from one run and walks them side by side. Taking a failing and a sound
// module gives statuses of several kinds, and shows that the second module's checks follow the
// first's in both reports.
TEST(ValidateReport, TheJsonFileParsesAndHoldsWhatTheTextSays)
{
    CTempDir dir;
    std::string json = dir.File("report.json");
    CProcessResult result = RunValidate({"--json", json, "--seed", "5", Fixture("crash_command"), Fixture("sound")});
    EXPECT_EQ(1, result.status);
    // The given seed is repeated on the first line, above the modules' headings, together with the
    // option that repeats it.
    EXPECT_EQ("seed 5 (--seed 5 runs the same sequences again)", Lines(result.out).front());
    std::ifstream in(json);
    std::stringstream text;
    text << in.rdbuf();
    CJson report;
    ASSERT_TRUE(CJsonReader(text.str()).Read(report)) << text.str();
    EXPECT_THAT(report["version"].text, testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_EQ(5, report["seed"].number);
    const std::vector<CJson>& modules = report["modules"].items;
    ASSERT_EQ(2u, modules.size());
    EXPECT_EQ(Fixture("crash_command"), modules[0]["module"].text);
    EXPECT_EQ(Fixture("sound"), modules[1]["module"].text);
    std::vector<CLine> lines = CheckLines(result.out);
    // Runs on across both modules and is not reset, as the text lines of the two modules stand in
    // one list.
    size_t next = 0;
    for (const CJson& module : modules)
        for (const CJson& check : module["checks"].items)
        {
            // Stops before the index leaves the list, in case the JSON report has more checks than
            // the text.
            ASSERT_LT(next, lines.size());
            EXPECT_EQ(lines[next].name, check["name"].text);
            EXPECT_EQ(lines[next].status, Upper(check["status"].text));
            EXPECT_EQ(lines[next].message, check["message"].text);
            EXPECT_GE(check["seconds"].number, 0);
            bool crashed = lines[next].message.compare(0, 7, "crashed") == 0;
            // Only a failure has a reason: "crash" when the check's process crashed, "check" when
            // the check itself found fault. Here "crashed with SIGSEGV in command 'Crash...'" has
            // to give "crash", and a passed or skipped check the empty text.
            EXPECT_EQ(lines[next].status != "FAIL" ? "" : crashed ? "crash" : "check", check["reason"].text)
                << lines[next].name;
            next++;
        }
    // The loop would also end well if the JSON report had fewer checks; this catches that.
    EXPECT_EQ(lines.size(), next);
}

TEST(ValidateReport, JsonOnStandardOutputIsAllThatIsWritten)
{
    CProcessResult result = RunValidate({"--json", "-", "--include", "^load\\.", Fixture("no_entry")});
    EXPECT_EQ(1, result.status);
    CJson report;
    ASSERT_TRUE(CJsonReader(result.out).Read(report)) << result.out;
    // at(0) throws when the report holds no module, where an index would read outside the list.
    const std::vector<CJson>& checks = report["modules"].items.at(0)["checks"].items;
    // The expression chooses load.symbols, load.entry and load.exports, in this order. The module
    // lacks only its entry function, so the first of them still passes.
    ASSERT_EQ(3u, checks.size());
    EXPECT_EQ("pass", checks[0]["status"].text);
    EXPECT_EQ("load.entry", checks[1]["name"].text);
    EXPECT_EQ("fail", checks[1]["status"].text);
}

TEST(ValidateReport, JsonIsWellFormedUtf8WithTheBytesOfABadNameEscaped)
{
    // The name ends in the bytes ED A0 80, a surrogate's form that UTF-8 does not allow. Copied as
    // they are, they would make the whole report unreadable to a strict parser.
    CProcessResult result = RunValidate({"--json", "-", "--include", "^plugin\\.name$", Fixture("surrogate_name")});
    EXPECT_EQ(1, result.status);
    EXPECT_TRUE(g_utf8_validate(result.out.data(), (gssize)result.out.size(), nullptr)) << result.out;
    CJson report;
    ASSERT_TRUE(CJsonReader(result.out).Read(report)) << result.out;
    const std::vector<CJson>& checks = report["modules"].items.at(0)["checks"].items;
    ASSERT_EQ(1u, checks.size());
    // The doubled backslashes stand for one: the message holds the visible characters \xed and not
    // the byte. The text report on a pipe keeps the raw bytes, as the row for the same fixture
    // expects.
    EXPECT_EQ(
        "VEKPlug_GetName gives 'defect \\xed\\xa0\\x80', which holds a control character: return plain "
        "text, shown in the host's menu",
        checks[0]["message"].text);
}

TEST(ValidateReport, AFailedJsonWriteKeepsTheEarlierReport)
{
    CTempDir dir;
    std::string json = dir.File("report.json");
    // The earlier report has to exist before the run, since what is tested is that it survives. A
    // direct write to this name would have emptied it before the failure was known.
    std::ofstream(json) << "the earlier report\n";
    // Writes past 1 KiB fail (EFBIG, SIGXFSZ ignored) as they would on a
    // full disk; the report of every check of a module is longer.
    std::string command = "trap '' XFSZ; ulimit -S -f 2; exec '" + std::string(VEKHOST_PATH) + "' validate --timeout " +
                          CheckTimeout(10) + " --slow " + std::to_string(1000 * TimeScale()) + " --json '" + json +
                          "' '" + Fixture("sound") + "'";
    // An ignored signal and a file size limit both pass through exec to the new program, so the
    // shell sets them and then becomes vekhost, whose status is then the shell's. The paths stand
    // between single quotes, so they must not hold one themselves.
    CProcessResult result = RunProcess({"/bin/sh", "-c", command});
    // The module passes its checks elsewhere with status 0, so the 2 comes from the report that
    // could not be written.
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("vekhost: validate: cannot write '" + json + "': File too large\n", result.err);
    EXPECT_EQ("the earlier report\n", ReadFile(json));
    // Nor is the file it was written into left beside it.
    EXPECT_EQ(std::vector<std::string>{"report.json"}, NamesIn(dir.Path()));
}

TEST(ValidateReport, ATerminalIsShownControlCharactersEscaped)
{
    // Needs a pseudo-terminal, because the escaping depends on where the output goes: the rows for
    // these two fixtures read a pipe and expect the raw control characters.
    CPtyProcess validate({VEKHOST_PATH, "validate", "--timeout", CheckTimeout(10), "--include",
                          "^plugin\\.(name|commands)$", Fixture("escape_commands"), Fixture("escape_name")});
    ASSERT_TRUE(validate.Started());
    ASSERT_TRUE(validate.WaitFor("validating " + Fixture("escape_name")));
    // The closing count ends in this word, so the whole report has been shown once it arrives.
    ASSERT_TRUE(validate.WaitFor(" skipped"));
    EXPECT_EQ(1, validate.EndInput());
    const std::string& shown = validate.Output();
    EXPECT_THAT(shown, testing::HasSubstr("FAIL  plugin.commands    item 4 'Red\\x1b[31m!\\u009b2J' holds a control "
                                          "character: a menu item is plain text in \"Greet...;-;Open...;Red\\x1b[31m!"
                                          "\\u009b2J\""));
    EXPECT_THAT(shown, testing::HasSubstr(
                           "FAIL  plugin.name        VEKPlug_GetName gives 'defect\\x1b]0;PWNED\\x07\\x1b[2J'"));
    // Looks through everything shown, headings and counts included, for either of the two bytes
    // ESC and BEL.
    EXPECT_EQ(std::string::npos, shown.find_first_of("\x1b\x07")) << shown;
    // Searched as one string and not byte by byte, since either byte may be part of another
    // character.
    EXPECT_EQ(std::string::npos, shown.find("\xc2\x9b")) << shown;
}

TEST(ValidateReport, OnlyFailedHidesPassesAndSkipsButCountsThem)
{
    // The option changes what is printed, not what is run: the counts still cover all checks.
    CProcessResult result = RunValidate({"--only-failed", Fixture("exit_init")});
    EXPECT_EQ(1, result.status);
    std::vector<CLine> lines = CheckLines(result.out);
    ASSERT_EQ(1u, lines.size()) << result.out;
    EXPECT_EQ("plugin.init", lines[0].name);
    // The counts add up to 34, the number of checks, and are written out here in contrast to the
    // other tests, so a new check changes this line.
    EXPECT_EQ("9 passed, 1 failed, 0 warned, 24 skipped", Lines(result.out).back());
}

TEST(ValidateReport, IncludeAndExcludeChooseChecksByName)
{
    // A check runs when the first expression finds a match in its name and the second does not.
    // The second is not anchored, so "exports" takes out load.exports and "outside" gl.outside.
    // The names come in the order of the report.
    CProcessResult result = RunValidate({"--include", "^(load|gl)\\.", "--exclude", "exports|errors|outside", Vyrview()});
    EXPECT_EQ(0, result.status);
    std::vector<std::string> names;
    for (const CLine& line : CheckLines(result.out))
        names.push_back(line.name);
    EXPECT_THAT(names, testing::ElementsAre("load.symbols", "load.entry", "gl.balance", "gl.state"));
}

// Looks for the pieces of the XML as text, without a parser, so the order and the quoting of the
// attributes are part of what is fixed here.
TEST(ValidateReport, JunitHasACasePerCheckAndTheFailureWithItsReason)
{
    CTempDir dir;
    std::string xml = dir.File("report.xml");
    CProcessResult result = RunValidate({"--junit", xml, Fixture("crash_command")});
    EXPECT_EQ(1, result.status);
    std::ifstream in(xml);
    std::stringstream text;
    text << in.rdbuf();
    std::string report = text.str();
    size_t cases = 0;
    // The blank after the name keeps a longer tag from being counted. Moving on by one character
    // after each hit is enough to keep find from returning the same place again.
    for (size_t at = 0; (at = report.find("<testcase ", at)) != std::string::npos; at++)
        cases++;
    EXPECT_EQ(CheckCount(), cases);
    EXPECT_THAT(report, testing::HasSubstr("<testsuite name=\"" + Fixture("crash_command") + "\" tests=\"" +
                                           std::to_string(CheckCount()) + "\" failures=\"1\""));
    EXPECT_THAT(report, testing::HasSubstr("name=\"commands.dispatch\""));
    EXPECT_THAT(report, testing::HasSubstr(
                            "<failure type=\"crash\" message=\"crashed with SIGSEGV in command 'Crash...'\"/>"));
    // Skipped checks have their own element with the check that caused it, and do not count among
    // the failures, of which the suite reports one.
    EXPECT_THAT(report, testing::HasSubstr("<skipped message=\"skipped: commands.dispatch failed\"/>"));
}

TEST(ValidateRunner, ACrashAfterTheVerdictFailsTheCheck)
{
    // The plugin's Init passes; the module then crashes as it is unloaded.
    CProcessResult result = RunValidate({"--include", "^plugin\\.init$", Fixture("crash_at_unload")});
    // The verdict alone would be a pass. The check counts as passed only if its process also gets
    // through the unloading, and the message names the phase it died in.
    EXPECT_EQ(1, result.status);
    std::vector<CLine> lines = CheckLines(result.out);
    ASSERT_EQ(1u, lines.size()) << result.out;
    EXPECT_EQ("FAIL", lines[0].status);
    EXPECT_EQ("crashed with SIGSEGV in the module server's Shutdown (the clients shut down, the module is unloaded)",
              lines[0].message);
}

// The compiler's AddressSanitizer runtime, as --sanitize looks for it; empty
// when the toolchain has none.
std::string AsanRuntime()
{
    // The compiler prints the full path of a library it knows and the bare name of one it does
    // not, which is why a slash decides. Without a compiler nothing is printed, fgets gives null,
    // and the result is empty as well.
    FILE* pipe = popen("cc -print-file-name=libasan.so 2>/dev/null", "r");
    char line[4096] = "";
    bool read = pipe && fgets(line, sizeof line, pipe) != nullptr;
    if (pipe)
        pclose(pipe);
    // strcspn gives the length up to the line end, so the newline that fgets keeps is cut off.
    std::string path = read ? std::string(line, strcspn(line, "\n")) : "";
    return path.find('/') != std::string::npos ? path : "";
}

struct CSanitizedCase
{
    // Also the start of the kept report's name, "heap_overflow.commands.dispatch.asan.txt" for
    // example.
    const char* fixture;
    // How the plugin's first frame is named.
    const char* frame;
};

// Names the case in test listings.
void PrintTo(const CSanitizedCase& c, std::ostream* os)
{
    *os << c.fixture;
}

// Runs the same test on a fixture with line tables and on one without, as the sanitizer then names
// the plugin's frame in two ways.
class SanitizedPlugin : public testing::TestWithParam<CSanitizedCase>
{
};

TEST_P(SanitizedPlugin, FailsAMemoryErrorNamingThePluginsFrameAndKeepsTheReport)
{
    if (AsanRuntime().empty())
        GTEST_SKIP() << "the toolchain has no AddressSanitizer runtime";
    CTempDir dir;
    std::string fixture = GetParam().fixture;
    // Calls RunVekhost directly, because the run needs a working folder of its own: the report is
    // kept in the folder the validator runs in, and RunValidate takes none.
    CProcessResult result = RunVekhost({"validate", "--timeout", CheckTimeout(10), "--sanitize", "--include",
                                        "^commands\\.dispatch$", Fixture(fixture)},
                                       "", dir.Path());
    EXPECT_EQ(1, result.status) << result.err;
    std::vector<CLine> lines = CheckLines(result.out);
    ASSERT_EQ(1u, lines.size()) << result.out;
    EXPECT_EQ("FAIL", lines[0].status);
    // The row's frame is already an expression and is put in as it is. The fixture's name holds
    // only letters and underscores, so it needs no escaping either.
    EXPECT_THAT(lines[0].message,
                testing::MatchesRegex(std::string("AddressSanitizer: heap-buffer-overflow in ") + GetParam().frame +
                                      ", in command 'Overflow\\.\\.\\.': the whole report is in " + fixture +
                                      "\\.commands\\.dispatch\\.asan\\.txt"));
    std::ifstream report(dir.Path() + "/" + fixture + ".commands.dispatch.asan.txt");
    std::stringstream text;
    text << report.rdbuf();
    EXPECT_THAT(text.str(), testing::HasSubstr("ERROR: AddressSanitizer: heap-buffer-overflow"));
}

// With line tables the frame gives its file and line; without, its
// function alone.
INSTANTIATE_TEST_SUITE_P(
    ValidateRunner, SanitizedPlugin,
    testing::Values(CSanitizedCase{"heap_overflow", "Overflow \\(defect_plugin\\.cpp:[0-9]+\\)"},
                    CSanitizedCase{"heap_overflow_no_lines", "\\(anonymous namespace\\)::Overflow\\(char const\\*\\)"}),
    [](const testing::TestParamInfo<CSanitizedCase>& info) { return std::string(info.param.fixture); });

// A symbolic link already has the name of the report. The report has to take the link's place and
// leave the file the link points to as it was.
TEST(ValidateRunner, SanitizeKeepsTheReportBesideALinkOfItsNameNotThroughIt)
{
    if (AsanRuntime().empty())
        GTEST_SKIP() << "the toolchain has no AddressSanitizer runtime";
    CTempDir dir;
    std::string victim = dir.File("victim.txt");
    std::string kept = dir.File("heap_overflow.commands.dispatch.asan.txt");
    std::ofstream(victim) << "untouched\n";
    ASSERT_EQ(0, symlink(victim.c_str(), kept.c_str()));
    CProcessResult result = RunVekhost({"validate", "--timeout", CheckTimeout(10), "--sanitize", "--include",
                                        "^commands\\.dispatch$", Fixture("heap_overflow")},
                                       "", dir.Path());
    EXPECT_EQ(1, result.status) << result.err;
    EXPECT_EQ("untouched\n", ReadFile(victim));
    struct stat st;
    // lstat looks at the name itself. stat would follow a link and find a regular file even if the
    // link were still there.
    ASSERT_EQ(0, lstat(kept.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_THAT(ReadFile(kept), testing::HasSubstr("ERROR: AddressSanitizer: heap-buffer-overflow"));
    // The list also shows that no file used on the way to the report stays behind.
    EXPECT_EQ(std::vector<std::string>({"heap_overflow.commands.dispatch.asan.txt", "victim.txt"}),
              NamesIn(dir.Path()));
}

// Takes the command that a failure offers for repeating it, splits it as a shell would, and runs
// it. No seed is given in the first run, so the test works with whatever seed the validator chose,
// and the printed line is the only way to learn it.
TEST(ValidateRunner, TheReplayCommandLineRepeatsTheFailingSequence)
{
    CProcessResult first = RunValidate({"--include", "^commands\\.sequences$", Fixture("double_free")});
    std::vector<CLine> lines = CheckLines(first.out);
    ASSERT_EQ(1u, lines.size()) << first.out;
    std::smatch replay;
    // Entry 0 of the match is the whole parenthesis and entry 1 the arguments after "vekhost".
    // Both refer to the message in lines, which therefore has to stay unchanged until the last
    // comparison below.
    ASSERT_TRUE(std::regex_search(lines[0].message, replay, std::regex("\\(replay: vekhost (.*)\\)$")))
        << lines[0].message;
    // The line as a shell would split it: single quotes hold a word.
    std::vector<std::string> args;
    std::string word;
    bool quoted = false;
    // The blank added at the end closes the last word, which would otherwise never be stored.
    // Quotes switch the mode and are dropped, so '^commands\.sequences$' arrives as one argument
    // without them.
    for (char c : std::string(replay[1]) + " ")
        if (c == '\'')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
        {
            if (!word.empty())
                args.push_back(word);
            word.clear();
        }
        else
            word += c;
    // RunValidate puts this word in front itself, so it is taken out here.
    ASSERT_EQ("validate", args.at(0));
    args.erase(args.begin());
    CProcessResult again = RunValidate(args);
    EXPECT_EQ(1, again.status);
    std::vector<CLine> replayed = CheckLines(again.out);
    ASSERT_EQ(1u, replayed.size()) << again.out;
    EXPECT_EQ("FAIL", replayed[0].status);
    EXPECT_THAT(replayed[0].message, testing::StartsWith("aborted (SIGABRT) in command 'Reset...'"));
    // The second message has to offer the same command again, seed and count included, so a replay
    // can itself be replayed.
    EXPECT_THAT(replayed[0].message, testing::HasSubstr(replay[0].str()));
}

TEST(ValidateReport, StrictFailsAWarningAndSkipLeavesACheckOut)
{
    // The fixture only causes a warning, so the three runs differ by their options alone: 0
    // without --strict, 1 with it, and 0 again once the warning check is left out.
    CProcessResult plain = RunValidate({"--include", "^process\\.", Fixture("setenv")});
    CProcessResult strict = RunValidate({"--strict", "--include", "^process\\.", Fixture("setenv")});
    // --skip takes a check's exact name, while --include takes an expression. The second chooses
    // process.state here and the first removes it again, which leaves the three load checks.
    CProcessResult skipped = RunValidate({"--strict", "--skip", "process.state", "--include", "^(process|load)\\.",
                                          Fixture("setenv")});
    EXPECT_EQ(0, plain.status);
    EXPECT_EQ(1, strict.status);
    EXPECT_EQ(0, skipped.status);
    std::vector<CLine> warned = CheckLines(plain.out);
    std::vector<CLine> failed = CheckLines(strict.out);
    ASSERT_EQ(1u, warned.size());
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ("WARN", warned[0].status);
    EXPECT_EQ("FAIL", failed[0].status);
    // --strict changes the status only; the text stays that of the warning.
    EXPECT_EQ(warned[0].message, failed[0].message);
    std::vector<std::string> names;
    for (const CLine& line : CheckLines(skipped.out))
        names.push_back(line.name);
    EXPECT_THAT(names, testing::ElementsAre("load.symbols", "load.entry", "load.exports"));
}

// Validates the modules with one seed, as they are and with the options:
// both runs give every check of every module, in the same order, with the
// same statuses and messages (addresses aside), and the second fails as the
// defects make it.
void ExpectTheSameResultsWith(const std::vector<std::string>& options, const std::vector<std::string>& modules)
{
    // The seed is fixed because the command sequences depend on it; with a fresh seed in each run
    // the messages could differ for that reason alone.
    std::vector<std::string> plainArgs = {"--seed", "7"};
    plainArgs.insert(plainArgs.end(), modules.begin(), modules.end());
    std::vector<std::string> otherArgs = options;
    // The options go before the seed and the modules.
    otherArgs.insert(otherArgs.end(), plainArgs.begin(), plainArgs.end());
    CProcessResult plain = RunValidate(plainArgs);
    CProcessResult run = RunValidate(otherArgs);
    // The modules given must include one that fails, or this expectation does not hold.
    EXPECT_EQ(1, run.status);
    std::vector<CLine> expected = CheckLines(plain.out);
    std::vector<CLine> lines = CheckLines(run.out);
    // An ASSERT in a helper returns from the helper only, which is enough here, as the loop below
    // is the last thing that depends on it.
    ASSERT_EQ(modules.size() * CheckCount(), lines.size());
    ASSERT_EQ(expected.size(), lines.size());
    for (size_t i = 0; i < lines.size(); i++)
    {
        EXPECT_EQ(expected[i].name, lines[i].name);
        EXPECT_EQ(expected[i].status, lines[i].status) << lines[i].name;
        EXPECT_EQ(WithoutAddresses(expected[i].message), WithoutAddresses(lines[i].message)) << lines[i].name;
    }
}

TEST(ValidateReport, ParallelChecksGiveTheSameResultsInTheSameOrder)
{
    // With four jobs the checks may end in any order, and the defects here include a process left
    // running. The report still has to come module by module in the order of the list.
    ExpectTheSameResultsWith({"-j", "4"}, {Fixture("sound"), Fixture("over_release"), Fixture("fork_orphan")});
}

// A defect that leaves the process sound: the over-released window of the
// parallel case is a use after free inside the plugin, which in the
// validator's own process runs as the heap's layout lets it.
TEST(ValidateReport, InProcessGivesTheSameResults)
{
    // Stays in force until the end of the test, so it covers both runs.
    CLeakCheckOff leakCheckOff;
    ExpectTheSameResultsWith({"--in-process"}, {Fixture("sound"), Fixture("unbalanced_push")});
}

struct CUsage
{
    const char* name;
    // The argument "x.so" stands for a sound module and is replaced when the test runs, so that
    // what is refused is the option and not a missing file.
    std::vector<std::string> args;
    // The whole of standard error. Most rows end in the usage line, but some, such as MissingFile,
    // expect the message alone.
    std::string message;
};

void PrintTo(const CUsage& c, std::ostream* os)
{
    *os << c.name;
}

// Defined above the rows because they copy it when they are initialised, in the order of the
// source.
const std::string VALIDATE_USAGE = "usage: vekhost validate [options] MODULE.so...   (vekhost validate --help for more)\n";

// Each row is refused before a check runs. The expression rows stay just as small to write as they
// are large to compile: (a{200}){200} has 13 characters but stands for 200 * 200 = 40000, far
// above the limit of 1000, and a{256} is one above the highest count. A very long expression is
// quoted by its first 60 characters. Paths are quoted as they were given, so "{dir}/./report"
// keeps its dot although it is recognised as the same file.
const CUsage USAGES[] = {
    {"NoModule", {}, "vekhost: validate: validate needs at least one module file\n" + VALIDATE_USAGE},
    {"BadTimeout",
     {"--timeout", "0", "x.so"},
     "vekhost: validate: bad timeout '0' (expected whole seconds, 1 to 3600)\n" + VALIDATE_USAGE},
    {"BadPattern", {"--include", "(", "x.so"}, "vekhost: validate: bad regular expression '('\n" + VALIDATE_USAGE},
    {"UnknownOption", {"--stricter", "x.so"}, "vekhost: validate: unknown option '--stricter'\n" + VALIDATE_USAGE},
    {"BadJobs",
     {"-j", "0", "x.so"},
     "vekhost: validate: bad job count '0' (expected a whole number, 1 to 64)\n" + VALIDATE_USAGE},
    {"BadSeed",
     {"--seed", "-1", "x.so"},
     "vekhost: validate: bad seed '-1' (expected a whole number, 0 or more)\n" + VALIDATE_USAGE},
    {"BadSlow",
     {"--slow", "fast", "x.so"},
     "vekhost: validate: bad slow limit 'fast' (expected whole milliseconds, 1 to 3600000)\n" + VALIDATE_USAGE},
    {"UnknownSkip",
     {"--skip", "no.such", "x.so"},
     "vekhost: validate: no check is named 'no.such' (see --list)\n" + VALIDATE_USAGE},
    {"MissingFile",
     {"/no/such/module.so"},
     "vekhost: validate: cannot read '/no/such/module.so': No such file or directory\n"},
    {"UnwritableJson",
     {"--json", "/no/such/folder/report.json", "x.so"},
     "vekhost: validate: cannot write '/no/such/folder/report.json': no such folder\n"},
    // The command line's rules are vekhost's: no empty text, a value given
    // once, "--" ends the options.
    {"EmptyJson",
     {"--json", "", "x.so"},
     "vekhost: validate: option '--json' needs a value, not an empty text\n" + VALIDATE_USAGE},
    {"EmptyInclude",
     {"--include=", "x.so"},
     "vekhost: validate: option '--include' needs a value, not an empty text\n" + VALIDATE_USAGE},
    {"JsonTwice",
     {"--json", "{dir}/a.json", "--json", "{dir}/b.json", "x.so"},
     "vekhost: validate: option '--json' is given more than once\n" + VALIDATE_USAGE},
    {"TimeoutTwice",
     {"--timeout", "5", "--timeout=6", "x.so"},
     "vekhost: validate: option '--timeout' is given more than once\n" + VALIDATE_USAGE},
    {"OptionsEnded", {"--", "--strict"}, "vekhost: validate: cannot read '--strict': No such file or directory\n"},
    // A report may overwrite neither a module nor the other report.
    {"JsonIsTheModule",
     {"--json", "x.so", "x.so"},
     "vekhost: validate: option '--json' names the module '{module}', which the report would overwrite\n" +
         VALIDATE_USAGE},
    {"JunitIsTheJson",
     {"--json", "{dir}/report", "--junit", "{dir}/./report", "x.so"},
     "vekhost: validate: options '--json' and '--junit' name the same file '{dir}/./report'\n" + VALIDATE_USAGE},
    // An expression the compiler would overflow its stack or the memory on.
    {"DeepNesting",
     {"--include", std::string(20000, '(') + std::string(20000, ')'), "x.so"},
     "vekhost: validate: bad regular expression '" + std::string(60, '(') + "...' (groups nested more than 32 deep)\n" +
         VALIDATE_USAGE},
    {"LargeCount",
     {"--include", "(a{200}){200}", "x.so"},
     "vekhost: validate: bad regular expression '(a{200}){200}' (longer than 1000 characters with its counts "
     "written out)\n" +
         VALIDATE_USAGE},
    {"OpenCount",
     {"--include", "a{" + std::string(30, '7'), "x.so"},
     "vekhost: validate: bad regular expression 'a{" + std::string(30, '7') +
         "' (a '{' that starts no count such as {2} or {1,3})\n" + VALIDATE_USAGE},
    {"CountAboveTheCap",
     {"--exclude", "a{256}", "x.so"},
     "vekhost: validate: bad regular expression 'a{256}' (a count above 255)\n" + VALIDATE_USAGE},
    // A FIFO would block the open.
    {"Fifo", {"{dir}/fifo.so"}, "vekhost: validate: cannot read '{dir}/fifo.so': not a regular file\n"},
    // The files and modules given beside the module follow the same rules.
    {"EmptyAnswer",
     {"--answer", "", "x.so"},
     "vekhost: validate: option '--answer' needs a value, not an empty text\n" + VALIDATE_USAGE},
    {"AnswerIsAFifo",
     {"--answer", "{dir}/fifo.so", "x.so"},
     "vekhost: validate: cannot read '{dir}/fifo.so': not a regular file\n"},
    {"SamplesWithoutAFile",
     {"--samples", "{dir}", "x.so"},
     "vekhost: validate: the folder '{dir}' holds no regular file to answer the file dialog with\n" + VALIDATE_USAGE},
    {"MissingSamples",
     {"--samples", "/no/such/folder", "x.so"},
     "vekhost: validate: cannot read the folder '/no/such/folder': No such file or directory\n" + VALIDATE_USAGE},
    {"ConfigTwice",
     {"-c", "x.so", "--config", "x.so", "x.so"},
     "vekhost: validate: option '--config' is given more than once\n" + VALIDATE_USAGE},
    {"EmptyModules",
     {"-m", "", "x.so"},
     "vekhost: validate: option '--modules' needs a value, not an empty text\n" + VALIDATE_USAGE},
    {"MissingConfig",
     {"-c", "/no/such/modules.xml", "x.so"},
     "vekhost: validate: cannot read '/no/such/modules.xml': No such file or directory\n"},
    {"MissingCompanion",
     {"-m", "/no/such/provider.so", "x.so"},
     "vekhost: validate: cannot read '/no/such/provider.so': No such file or directory\n"},
    {"JsonIsTheAnswer",
     {"--answer", "{dir}/sample", "--json", "{dir}/./sample", "x.so"},
     "vekhost: validate: option '--json' names the input '{dir}/sample', which the report would overwrite\n" +
         VALIDATE_USAGE},
};

// text with {module} as the sound fixture and {dir} as dir.
std::string WithPaths(std::string text, const std::string& dir)
{
    // Used for the arguments and for the expected message, so both hold the same paths. As in
    // Expected, a value must not contain its own placeholder.
    for (const auto& field :
         {std::make_pair(std::string("{module}"), Fixture("sound")), std::make_pair(std::string("{dir}"), dir)})
        for (size_t at; (at = text.find(field.first)) != std::string::npos;)
            text.replace(at, field.first.size(), field.second);
    return text;
}

class ValidateUsageTest : public testing::TestWithParam<CUsage>
{
};

TEST_P(ValidateUsageTest, ExitsWithStatus2AndSaysWhy)
{
    CTempDir dir;
    // Made for every row, though only a few name it; the others run with an unused entry in their
    // temporary folder.
    ASSERT_EQ(0, mkfifo(dir.File("fifo.so").c_str(), 0600));
    std::vector<std::string> args = GetParam().args;
    // Only an argument that is exactly "x.so" becomes the module. Others have their placeholders
    // filled in and are otherwise passed on unchanged, so a missing path stays missing.
    for (std::string& arg : args)
        arg = arg == "x.so" ? Fixture("sound") : WithPaths(arg, dir.Path());
    CProcessResult result = RunValidate(args);
    EXPECT_EQ(2, result.status);
    EXPECT_EQ("", result.out);
    // Comparing all of standard error shows that the reason is given once and that nothing else is
    // written.
    EXPECT_EQ(WithPaths(GetParam().message, dir.Path()), result.err);
}

INSTANTIATE_TEST_SUITE_P(Usage, ValidateUsageTest, testing::ValuesIn(USAGES),
                         [](const testing::TestParamInfo<CUsage>& info) { return std::string(info.param.name); });

// The leak checks' count of the heap, in this process: what a block kept
// costs, and blocks freed no longer count while malloc keeps them for this
// thread's reuse (in glibc's cache of freed blocks, whose content follows
// the order of earlier frees and so differed between otherwise equal rounds).
const size_t BLOCK_SIZE = 300;
// All the blocks are held at the same time before the first is freed, so the second test frees
// this many in a row.
const int BLOCKS = 7;

class ValidateHeapCount : public testing::Test
{
protected:
    // A skip in SetUp keeps the test's body from running, so both tests below rely on a heap that
    // can be counted.
    void SetUp() override
    {
        if (!HeapCountable())
            GTEST_SKIP() << "another allocator stands in for malloc (valgrind's): there is no count to test";
    }
};

TEST_F(ValidateHeapCount, CountsABlockKeptAtItsCost)
{
    size_t before = HeapInUse();
    // The volatile pointer keeps the compiler from removing an allocation whose memory is never
    // used. Without it malloc and free could both vanish, and the count would not change.
    void* volatile pBlock = malloc(BLOCK_SIZE);
    size_t after = HeapInUse();
    free(pBlock);
    // The cost is asked from HeapCost and not taken as 300, since an allocator may use more than
    // the size requested. Both counts were read before this line, so what the assertion allocates
    // does not disturb them.
    EXPECT_EQ(before + HeapCost(BLOCK_SIZE), after);
}

TEST_F(ValidateHeapCount, LeavesOutFreedBlocksMallocKeepsForReuse)
{
    // The array is on the stack, so keeping the pointers adds nothing to the heap that is being
    // counted.
    void* blocks[BLOCKS];
    for (void*& pBlock : blocks)
        pBlock = malloc(BLOCK_SIZE);
    size_t held = HeapInUse();
    for (void* pBlock : blocks)
        free(pBlock);
    // The count has to fall by the cost of all seven blocks at once, even if malloc has not given
    // them back for general use.
    EXPECT_EQ(held - BLOCKS * HeapCost(BLOCK_SIZE), HeapInUse());
}

// The validator's private folder and the module's own files.

// Runs vekhost validate in folder with the environment's TMPDIR set to tmp.
CProcessResult RunValidateWithTmpdir(const std::string& tmp, const std::vector<std::string>& args,
                                     const std::string& folder)
{
    // The env program sets the variable for the child alone, so the test's own environment stays
    // as it was. The limits are always added here, in contrast to RunValidate; the caller must not
    // pass --timeout or --slow again, since an option given twice is refused.
    std::vector<std::string> argv = {"/usr/bin/env", "TMPDIR=" + tmp,
                                     VEKHOST_PATH,   "validate",
                                     "--timeout",    CheckTimeout(10),
                                     "--slow",       std::to_string(1000 * TimeScale())};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, "", folder);
}

// How many of the checks --list names the expression chooses.
size_t ChosenCount(const std::string& pattern)
{
    size_t count = 0;
    // The name is what stands before the first blank of a --list line. Each match adds one. Asking
    // the list keeps the tests valid when a check is added to one of the groups.
    for (const std::string& line : Lines(RunValidate({"--list"}).out))
        count += std::regex_search(line.substr(0, line.find(' ')), std::regex(pattern, std::regex::extended));
    return count;
}

// Every check the expression chooses ran and passed.
void ExpectEveryChosenCheckPassed(const CProcessResult& result, const std::string& pattern)
{
    // The number of lines is compared as well as their status, so a chosen check that is missing
    // from the report fails the test and is not overlooked.
    EXPECT_EQ(0, result.status) << result.err;
    std::vector<CLine> lines = CheckLines(result.out);
    EXPECT_EQ(ChosenCount(pattern), lines.size()) << result.out;
    for (const CLine& line : lines)
        EXPECT_EQ("PASS", line.status) << line.name << ": " << line.message;
}

// Serves twice: as the value of --include and, in ChosenCount, as the expression that says how
// many lines to expect. The two uses have to get the same text, or the counts differ.
const char LOAD_TO_DISPATCH[] = "^(load|entry|resolve|plugin|commands)\\.";

// What a command can leave in the process, as the validator looks at it:
// each kind is seen once made and gone once undone.
struct CHeldCase
{
    const char* name;
    // Takes the current items of one kind. The test calls it three times: before the making, after
    // it, and after the undoing.
    CHeldItems::Items (*look)();
    // Makes one, and the text it is named by; undoes it.
    std::function<std::string()> make;
    // Takes no argument, so it finds what make created through the variables of the file, or
    // through a call that needs none, such as alarm(0).
    std::function<void()> undo;
};

void PrintTo(const CHeldCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValidateHeldItemsTest : public testing::TestWithParam<CHeldCase>
{
};

TEST_P(ValidateHeldItemsTest, AreSeenOnceMadeAndGoneOnceUndone)
{
    const CHeldCase& c = GetParam();
    // The first look is the baseline. What the test process already holds, from GoogleTest or an
    // earlier case, is part of it and is not reported as new.
    CHeldItems held(c.look());
    std::string name = c.make();
    held.Look(c.look(), "after the making");
    // ElementsAre wants exactly one item, so one timer or child must not be listed twice. The name
    // is an expression, because some items carry a number that is known only at run time.
    EXPECT_THAT(held.FirstNew(), testing::ElementsAre(testing::MatchesRegex(name)));
    c.undo();
    EXPECT_EQ(std::vector<std::string>{}, held.Left(c.look()));
}

// Set by a case's make and read by its undo. The two are separate functions without captures, so
// the value has to live outside them.
timer_t g_Timer;
pid_t g_Child;

INSTANTIATE_TEST_SUITE_P(
    Held, ValidateHeldItemsTest,
    testing::Values(CHeldCase{"Alarm", HeldTimers,
                              [] {
                                  // Ten minutes is long enough that the signal does not arrive
                                  // during the test; its default action would end the whole test
                                  // program.
                                  alarm(600);
                                  return std::string(
                                      "an alarm \\(alarm, or setitimer's ITIMER_REAL; SIGALRM ends the host when it "
                                      "fires\\)");
                              },
                              [] { alarm(0); }},
                    CHeldCase{"PosixTimer", HeldTimers,
                              [] {
                                  struct sigevent event = {};
                                  // The timer is created but never started and would notify
                                  // nobody, so it cannot disturb the other tests. It still exists
                                  // until it is deleted, and that is what the look has to find.
                                  event.sigev_notify = SIGEV_NONE;
                                  timer_create(CLOCK_MONOTONIC, &event, &g_Timer);
                                  return std::string("POSIX timer [0-9]+ \\(timer_create, never deleted\\)");
                              },
                              [] { timer_delete(g_Timer); }},
                    CHeldCase{"EndedChild", HeldChildren,
                              [] {
                                  // The child ends at once with _exit, which runs none of the exit
                                  // handlers and flushes none of the buffers it inherited from the
                                  // test program. It stays listed as a child until waitpid in the
                                  // undo collects it.
                                  g_Child = fork();
                                  if (g_Child == 0)
                                      _exit(0);
                                  // Seen ended or not yet: either is a child left.
                                  return "process " + std::to_string(g_Child) +
                                         " \\('[^']*'(, ended and never waited for)?\\)";
                              },
                              [] { waitpid(g_Child, nullptr, 0); }}),
    [](const testing::TestParamInfo<CHeldCase>& info) { return std::string(info.param.name); });

TEST(ValidatePrivateFolder, AModuleFindsItsLibraryThroughItsOriginRunPath)
{
    // runpath.so needs libdep.so from its "$ORIGIN/../lib", as vekhost finds it.
    std::string module = std::string(VALIDATE_FIXTURE_DIR) + "/origin/modules/runpath.so";
    // vekhost itself runs the module first. If the library could not be found at all, this fails
    // and shows that the fault is not in the validator.
    CProcessResult loaded = RunVekhost({"-q", "-m", module, "command", "Greet..."});
    EXPECT_EQ(0, loaded.status) << loaded.err;
    EXPECT_THAT(loaded.out, testing::HasSubstr("defect: hello from the plugin's own library\n"));
    CTempDir dir;
    // $ORIGIN is the folder the module is loaded from, so "../lib" leads to the library only if
    // the validator loads the module in a way that keeps this folder. A bare copy elsewhere would
    // not find it.
    ExpectEveryChosenCheckPassed(RunValidateWithTmpdir(dir.Path(), {"--include", LOAD_TO_DISPATCH, module}, dir.Path()),
                                 LOAD_TO_DISPATCH);
}

TEST(ValidatePrivateFolder, AModuleIsValidatedWhereverItLies)
{
    // vekhost refuses a module in a folder others may write; the validator
    // checks the file it was given.
    CTempDir dir;
    std::string folder = dir.File("shared");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0777));
    // mkdir takes the bits of the umask out of its mode: with a umask of 022, 0777 becomes 0755.
    // chmod is not subject to it, and only after it can others write to the folder.
    ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    std::string module = folder + "/sound.so";
    // Opened in binary mode and closed at the end of the statement, so the copy is complete before
    // the validator loads it.
    std::ofstream(module, std::ios::binary) << ReadFile(Fixture("sound"));
    ExpectEveryChosenCheckPassed(RunValidateWithTmpdir(dir.Path(), {"--include", LOAD_TO_DISPATCH, module}, dir.Path()),
                                 LOAD_TO_DISPATCH);
}

TEST(ValidatePrivateFolder, ARelativeTmpdirIsTheSameFolderForEveryCheck)
{
    CTempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("tmp").c_str(), 0700));
    const char* chosen = "^(load|entry|resolve|plugin|process)\\.";
    // "tmp" has a meaning only relative to a working folder. The run starts in the temporary
    // folder, so it names the folder made above, and a check whose process worked from another
    // folder would look for it in the wrong place.
    CProcessResult result = RunValidateWithTmpdir("tmp", {"--include", chosen, Fixture("sound")}, dir.Path());
    ExpectEveryChosenCheckPassed(result, chosen);
    // What the plugin printed was the checks' business, not the report's.
    EXPECT_EQ(std::string::npos, result.out.find("defect: ")) << result.out;
    // The private folder has to be gone after the run, and it was made here and not somewhere else
    // only if the relative path was resolved once and rightly.
    EXPECT_EQ(std::vector<std::string>{}, NamesIn(dir.File("tmp")));
}

// The command line of a process, "" when it has ended meanwhile (reading
// the file of a process that ends fails with ESRCH).
std::string CommandLineOf(const std::string& pid)
{
    // Stays empty when the file cannot be opened, so a process that ended between the listing and
    // this call simply does not count.
    std::string line;
    FILE* file = fopen(("/proc/" + pid + "/cmdline").c_str(), "rb");
    if (!file)
        return line;
    char buffer[4096];
    size_t got;
    // The length of a file in /proc is not known beforehand, so it is read in pieces until a read
    // gives nothing. The text keeps the NUL bytes between the arguments.
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        line.append(buffer, got);
    fclose(file);
    return line;
}

// The processes whose command line holds text.
size_t ProcessesWith(const std::string& text)
{
    size_t count = 0;
    // Entries of /proc that consist of digits alone are processes; the others, such as "self", are
    // passed over.
    for (const std::string& name : NamesIn("/proc"))
        if (name.find_first_not_of("0123456789") == std::string::npos)
        {
            std::string line = CommandLineOf(name);
            // Arguments are separated by NUL bytes. With blanks in their place the searched text
            // may also span several arguments.
            std::replace(line.begin(), line.end(), '\0', ' ');
            count += line.find(text) != std::string::npos;
        }
    return count;
}

// Its module hangs in a command, so a check is running when the signal comes;
// named to stay out of the valgrind run with the other defective modules.
class ValidateDefectTestSignals : public testing::TestWithParam<int>
{
};

// Starts the validator on a module that hangs, waits until a check is really under way, sends the
// signal to the validator alone, and then looks for what must be gone: the private folder and the
// processes of the check. The waits come before the signal because one that arrives earlier would
// find nothing to clean up.
TEST_P(ValidateDefectTestSignals, EndTheRunWithTheSignalAndLeaveNoPrivateFolder)
{
    CTempDir dir;
    // A copy of its own, so that the processes of this run alone name it.
    std::string module = dir.File("hang.so");
    std::string tmp = dir.File("tmp");
    std::ofstream(module, std::ios::binary) << ReadFile(Fixture("hang"));
    ASSERT_EQ(0, mkdir(tmp.c_str(), 0700));
    int out[2];
    ASSERT_EQ(0, pipe(out));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // Only the child's environment and standard output are changed, as this runs after the
        // fork. The copies of the pipe's ends are closed so that the new program holds the writing
        // end only as its standard output.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("TMPDIR", tmp.c_str(), 1);
        // The longest limit the validator accepts, so that the check does not time out while the
        // test waits and the signal is what ends the run.
        ExecOrExit({VEKHOST_PATH, "validate", "--timeout", "3600", "--include", "^commands\\.dispatch$", module});
    }
    // While this process held the writing end, read would never report the end of the output, and
    // the loop below would wait for ever if the validator ended without its heading.
    close(out[1]);
    // Started once its heading is out; then the check's own folder shows the
    // check under way.
    std::string shown;
    char buffer[256];
    ssize_t got;
    // Reads until the heading has come in, however it is split over the reads, or until the output
    // ends.
    while (shown.find("validating ") == std::string::npos && (got = read(out[0], buffer, sizeof buffer)) > 0)
        shown.append(buffer, (size_t)got);
    std::vector<std::string> folders = NamesIn(tmp);
    // The validator's private folder is the only thing it may have made in its TMPDIR.
    ASSERT_EQ(1u, folders.size()) << shown;
    std::string folder = tmp + "/" + folders[0];
    // A check's own folder has a name that begins with "check-". rfind with the position 0 tests
    // the start of the name only.
    auto checkRunning = [&] {
        std::vector<std::string> names = NamesIn(folder);
        return std::any_of(names.begin(), names.end(),
                           [](const std::string& name) { return name.rfind("check-", 0) == 0; });
    };
    // Polls every 10 ms, and waited counts in milliseconds: up to 60 seconds on a plain build. The
    // expectation after the loop tells a check that started from a wait that ran out.
    for (int waited = 0; waited < 60000 * TimeScale() && !checkRunning(); waited += 10)
        usleep(10000);
    EXPECT_TRUE(checkRunning()) << shown;
    // Sent to the one process and not to its group, so the check's processes do not get it and
    // have to be ended by the validator.
    ASSERT_EQ(0, kill(pid, GetParam()));
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    // Kept open until the validator has ended. Closed earlier, a write of the validator could
    // raise SIGPIPE and end it with another signal than the one under test.
    close(out[0]);
    // The validator has to die of the signal itself and not exit with a status of its own, so that
    // whoever started it can tell that it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_EQ(std::vector<std::string>{}, NamesIn(tmp));
    // The check's supervisor and its process, which would have run on
    // without the validator, ended with it: killed, though one may still be
    // tearing down its memory (and so still show its command line) for a
    // moment after the validator is gone.
    for (int waited = 0; waited < 10000 * TimeScale() && ProcessesWith(module) > 0; waited += 10)
        usleep(10000);
    EXPECT_EQ(0u, ProcessesWith(module));
}

// sigabbrev_np gives the name without its first three letters, so the tests end in TERM, HUP, INT
// and PIPE.
INSTANTIATE_TEST_SUITE_P(Signals, ValidateDefectTestSignals, testing::Values(SIGTERM, SIGHUP, SIGINT, SIGPIPE),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// Under valgrind, a vertex a plugin passes with an undefined value is
// reported where the plugin passes it: the plugin's line is among the
// report's first frames, not a frame of the host's code that reads the
// vertex later. Named to stay out of the run under valgrind itself.
TEST(ValgrindArguments, AnUndefinedVertexIsReportedAtThePluginsLine)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "valgrind cannot run a sanitizer build";
#endif
    if (access("/usr/bin/valgrind", X_OK) != 0)
        GTEST_SKIP() << "valgrind is not installed";
    CTempDir dir;
    // valgrind exits with 9 when it has reported an error, which tells its finding from the
    // statuses of vekhost. LP_NUM_THREADS=0 keeps Mesa's software renderer from starting threads
    // of its own.
    CProcessResult result =
        RunProcess({"/usr/bin/env", "LP_NUM_THREADS=0", "/usr/bin/valgrind", "-q", "--error-exitcode=9",
                    "--num-callers=8", VEKHOST_PATH, "-q", "-m", Fixture("uninit_vertex"), "-o", dir.File("view.png")});
    EXPECT_EQ(9, result.status) << result.err;
    size_t report = result.err.find("Uninitialised byte(s) found during client check request");
    // Without the text the position would be npos, and substr below would throw.
    ASSERT_NE(std::string::npos, report) << result.err;
    // The report's first frames: the GL table's entry the plugin called
    // (shown as its inlined check and itself), then the plugin.
    std::istringstream lines(result.err.substr(report));
    // Four lines are the report's title, two for the table's entry and one for the plugin. A
    // report that came only when the host read the vertex later would have the host's frames in
    // these lines.
    std::string line, frames;
    for (int i = 0; i < 4 && std::getline(lines, line); i++)
        frames += line + "\n";
    EXPECT_NE(std::string::npos, frames.find("defect_plugin.cpp:")) << frames;
}

} // namespace
