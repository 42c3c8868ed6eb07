/*
 * Holds the one-line usage text and builds the --help page by setting the option rows, formatted
 * from the parser's own table, between two fixed texts. A new row therefore shows up in the help
 * by itself, while the prose, exit statuses and examples have to be kept in step by hand.
 */
#include "validateoptions.h"

// The extern declaration in the header gives this external linkage; a const pointer would
// otherwise be private to this file.
const char* const VALIDATE_USAGE =
    "usage: vekhost validate [options] MODULE.so...   (vekhost validate --help for more)\n";

namespace
{

// Ends right after "options:" and its line break, so that the first option row follows directly.
const char* const HELP_INTRODUCTION =
    "usage: vekhost validate [options] MODULE.so...\n"
    "\n"
    "Checks editor plugin modules the way vekhost loads and drives them, and says\n"
    "what is wrong and how to fix it. Each check runs in a fresh child process\n"
    "with a time limit, so a crash, a hang or an exit is reported with the step it\n"
    "happened in, even after the check's verdict. The child runs in a process\n"
    "group of its own under a supervisor: processes it leaves running are ended\n"
    "and fail the check, and a module that kills its parent fails the check\n"
    "without ending the validator. The module is loaded by its real path, as\n"
    "vekhost loads a module file, through a module server that loads nothing\n"
    "else; each check works in a folder of its own in a private folder in\n"
    "TMPDIR, and messages never name that folder (it is \"<private folder>\").\n"
    "\n"
    "options:\n";

// Begins with a line break to set a blank line after the last row. The backslash in the --include
// example is doubled for C++ and prints as '^commands\.'.
const char* const HELP_AFTER_OPTIONS =
    "\n"
    "Output: the seed, then for each module one line per check, PASS, FAIL, WARN\n"
    "or SKIP, its name and what it saw, then \"N passed, N failed, N warned, N\n"
    "skipped\". A check is skipped when one it depends on failed. A failed random\n"
    "sequence is given as a vekhost command line that replays it.\n"
    "\n"
    "exit status:\n"
    "  0  no check failed (warnings allowed, unless --strict)\n"
    "  1  a check failed\n"
    "  2  usage error, or a module file or the JSON file that cannot be used\n"
    "\n"
    "examples:\n"
    "  vekhost validate build/modules/vyrview.so\n"
    "  vekhost validate --only-failed --timeout 3 my-plugin.so\n"
    "  vekhost validate --include '^commands\\.' --in-process my-plugin.so\n"
    "  vekhost validate --json - a.so b.so\n"
    "  vekhost validate -j 4 --strict --junit report.xml my-plugin.so\n"
    "  vekhost validate --samples samples my-plugin.so\n"
    "  vekhost validate -c modules.xml -m provider.so my-plugin.so\n";

// Each option's term and its description, the descriptions from this column.
const COptionLayout HELP_LAYOUT = {24, 0, true, 1};

} // namespace

std::string ValidateHelp()
{
    // OptionHelp's result has to stand in the sum's first addition: two plain character pointers
    // cannot be added.
    return HELP_INTRODUCTION + OptionHelp(ValidateOptionTable(), HELP_LAYOUT) + HELP_AFTER_OPTIONS;
}
