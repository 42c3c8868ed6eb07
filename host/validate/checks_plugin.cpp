// The checks of the plugin as vekhost resolves, initialises and drives it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "checkcontext.h"
#include "checks.h"
#include "diagnose/census.h"
#include "diagnose/pluginentries.h"
#include "diagnose/transcript.h"
#include "freedtext.h"
#include "harness.h"
#include "utf8char.h"

namespace
{

const char UNKNOWN_COMMAND[] = "vekhost validate: no such command";

// The longest command name a menu item shows whole.
const size_t MAX_COMMAND_LENGTH = 255;
// How much of an over-long name a message quotes.
const size_t QUOTED_LENGTH = 24;

// The empty text counts as blank too: find_first_not_of finds nothing in it and gives npos. Only
// spaces and tabs are looked for, so a name of line ends alone is left to the next test in
// NameProblem.
bool Blank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// What makes a command's name unfit for a menu, or empty.
std::string NameProblem(const std::string& name)
{
    // The first fault found is the only one told, so the order matters: a name that holds a line
    // end gets the message about one line before the wider test for control characters is asked.
    // The length is counted in bytes, and 255 still passes.
    if (Blank(name))
        return "is blank: give each command a visible name";
    if (name.find_first_of("\n\r") != std::string::npos)
        return "holds a line end: a menu item is one line";
    if (HoldsControlCharacter(name))
        return "holds a control character: a menu item is plain text";
    if (name.size() > MAX_COMMAND_LENGTH)
        return "is " + std::to_string(name.size()) + " bytes long: a menu shows at most " +
               std::to_string(MAX_COMMAND_LENGTH);
    return "";
}

// name fit for a one-line message: line ends shown as \n, a long one cut.
std::string Shown(const std::string& name)
{
    // The cut is made on the raw name, before the line ends are spelled out, so the result can be
    // longer than QUOTED_LENGTH: 24 line ends become 48 characters. The dots are added only when
    // something was cut, from 25 bytes up.
    std::string shown;
    for (char c : name.substr(0, QUOTED_LENGTH))
        shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return name.size() > QUOTED_LENGTH ? shown + "..." : shown;
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Why a resolution left something undone, as the host explains it.
std::string ExplainStart(CCheckContext& check, CPluginHarness& harness, const CModuleCensus& census,
                         const std::string& error)
{
    // The census has to come from before the resolution. The host's own explanation is preferred;
    // error is used only when that gives no lines, so the failure message has at least one line to
    // show.
    std::vector<std::string> lines = harness.ExplainResolution(census);
    if (lines.empty())
        lines.push_back(error);
    return check.AsGiven(Joined(lines, "; "));
}

// One pass over the split list, with at most one problem noted per item. Positions in the messages
// count from 1.
std::vector<std::string> CommandListProblems(const std::vector<std::string>& items)
{
    std::vector<std::string> problems;
    for (size_t i = 0; i < items.size(); i++)
    {
        const std::string& item = items[i];
        std::string where = "item " + std::to_string(i + 1);
        // The order of this chain carries weight. A separator in first place is caught by the test
        // for the ends, so the test for two in a row can read items[i - 1] without i being 0. A
        // repeated command is noted when exactly one equal item stands before it: in "a;a;a" the
        // second item is reported, while the third counts two and is not reported again.
        if (item.empty())
            problems.push_back(where + " is empty (two ';' in a row, or one at an end)");
        else if (IsSeparator(item) && (i == 0 || i + 1 == items.size()))
            problems.push_back(where + " is a separator '-' at an end of the list, where it separates nothing");
        else if (IsSeparator(item) && IsSeparator(items[i - 1]))
            problems.push_back(where + " is a second separator '-' in a row");
        else if (!IsSeparator(item) && std::count(items.begin(), items.begin() + i, item) == 1)
            problems.push_back("the command " + Quoted(Shown(item)) + " is listed twice");
        else if (!IsSeparator(item) && !NameProblem(item).empty())
            problems.push_back(where + " " + Quoted(Shown(item)) + " " + NameProblem(item));
    }
    return problems;
}

// The most of a command list that is read: a text that is gone need not end.
const size_t LIST_READ_MOST = 1 << 16;

// A text with every byte that is not printable ASCII as \xNN, for a
// message about a text that may be garbage.
std::string Escaped(const std::string& text)
{
    std::string shown;
    // The bytes are taken as unsigned char: with a signed char a byte such as 0xc3 would be
    // negative and print as more than two hex digits. Here it gives \xc3, and a line end gives
    // \x0a.
    for (unsigned char c : text.substr(0, QUOTED_LENGTH))
    {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02x", c);
        shown += c >= 0x20 && c < 0x7f ? std::string(1, (char)c) : hex;
    }
    return text.size() > QUOTED_LENGTH ? shown + "..." : shown;
}

// Writes over the stack below this frame and changes which freed blocks the
// heap gives next (two of each small size, taken and given back in that
// order), where a text that lived only in the plugin's call (c_str() of a
// local) lay: read again, such a text says something else.
__attribute__((noinline)) void OverwriteFreedTexts()
{
    // Volatile, because nothing reads the array afterwards and the compiler could otherwise drop
    // the writes.
    volatile char stack[32 << 10];
    for (size_t i = 0; i < sizeof stack; i++)
        stack[i] = 'x';
    std::vector<void*> blocks;
    // Room for all blocks at once: sizes 16 to 4096 in steps of 16 are 256, each taken twice, so
    // 512 pointers. The vector then does not go to the heap itself in the middle of the loop.
    blocks.reserve(2 * 256);
    for (size_t size = 16; size <= 4096; size += 16)
        for (int twice = 0; twice < 2; twice++)
            if (void* pBlock = malloc(size))
            {
                memset(pBlock, 'x', size);
                blocks.push_back(pBlock);
            }
    // Freed only after all were taken; freeing inside the loop could hand the same block out again
    // and leave other freed ones untouched.
    for (void* pBlock : blocks)
        free(pBlock);
}

// "with a recording and with a file of garbage chosen", or with the
// user's files instead of the recording.
std::string AnswersChosen(const CModuleFiles& files)
{
    if (files.inputs.answers.empty())
        return "with a recording and with a file of garbage chosen";
    std::vector<std::string> quoted;
    for (const std::string& answer : files.inputs.answers)
        quoted.push_back("'" + answer + "'");
    return "with " + Joined(quoted, ", ") + " and with a file of garbage chosen";
}

} // namespace

// The common start of the checks: resolve, look for null entries, then initialise. On false the
// check has already failed with its message, so callers just return.
bool StartPlugin(CCheckContext& check, CPluginHarness& harness)
{
    std::string error;
    if (!harness.Start(error))
    {
        check.Fail("the plugin did not resolve: " + error);
        return false;
    }
    // Must come before Init and before any call through the table, since calling a null entry
    // would crash the host instead of giving a message.
    if (!NullPluginEntries(*harness.Plugin().table).empty())
    {
        check.Fail(ExplainNullPluginEntries(harness.Plugin().name, *harness.Plugin().table));
        return false;
    }
    harness.Init();
    return true;
}

// Feeds held with what look sees after the init and after each command. The caller builds held
// before this call, so it knows what was open before the plugin came, and can look again
// afterwards, when the module has been stopped.
bool WatchHeldItems(CCheckContext& check, CHeldItems& held, CHeldItems::Items (*look)())
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return false;
    held.Settle(look(), "in VEKPlug_Init");
    harness.DispatchAll([&](const std::string& situation) { held.Look(look(), situation); });
    harness.Stop();
    return true;
}

// Loads and resolves in separate steps, unlike StartPlugin, to take the census in between.
void CheckResolution(CCheckContext& check)
{
    CPluginHarness harness(check);
    harness.Load();
    // Taken before the resolution, which unloads what it cannot use.
    CModuleCensus census = harness.Census();
    std::string error;
    bool resolved = harness.Resolve(error);
    // Two conditions: Resolve can succeed while a requirement is still open. In that case error is
    // not used and a fixed text stands in for it.
    if (resolved && harness.Resolved())
        check.Pass("resolved against vekhost: plugin '" + harness.Plugin().name + "' handed over its table");
    else
        check.Fail(ExplainStart(check, harness, census, resolved ? "not every requirement was resolved" : error));
}

// Calls Start itself and stops short of Init, because the table's entries are the subject here and
// nothing needs to be called through them.
void CheckPluginTable(CCheckContext& check)
{
    CPluginHarness harness(check);
    std::string error;
    if (!harness.Start(error))
    {
        check.Fail("the plugin did not resolve: " + error);
        return;
    }
    std::string nullEntries = ExplainNullPluginEntries(harness.Plugin().name, *harness.Plugin().table);
    if (nullEntries.empty())
        check.Pass("VEKPlug_Init, VEKPlug_GetName, VEKPlug_GetCommandList and VEKPlug_Dispatch are set");
    else
        check.Fail(nullEntries);
}

void CheckInit(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (StartPlugin(check, harness))
        check.Pass("VEKPlug_Init returned");
}

void CheckName(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    check.Step("VEKPlug_GetName");
    const char* name = harness.Plugin().table->m_pfnVEKPlug_GetName();
    // The null test comes first, as the next branch reads the first character.
    if (!name)
        check.Fail("VEKPlug_GetName returned NULL: return the plugin's name, a text that lives as long as the module");
    else if (!*name)
        check.Fail("VEKPlug_GetName returned an empty text: return the plugin's name, shown in the host's menu");
    else if (HoldsControlCharacter(name))
        check.Fail("VEKPlug_GetName gives " + Quoted(name) +
                   ", which holds a control character: return plain text, shown in the host's menu");
    else
        check.Pass("VEKPlug_GetName gives " + Quoted(name));
}

void CheckCommandList(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    check.Step("VEKPlug_GetCommandList");
    const char* list = harness.Plugin().table->m_pfnVEKPlug_GetCommandList();
    if (!list)
    {
        check.Fail("VEKPlug_GetCommandList returned NULL: return the commands separated by ';' (\"\" for none)");
        return;
    }
    // Copied at once, with a limit on the length, because the pointer may already lead to a text
    // that is gone. The copy must be made before OverwriteFreedTexts, or there would be nothing to
    // compare the second answer with.
    std::string first = ReadPossiblyFreedText(list, LIST_READ_MOST);
    OverwriteFreedTexts();
    check.Step("VEKPlug_GetCommandList, called again");
    const char* again = harness.Plugin().table->m_pfnVEKPlug_GetCommandList();
    std::string second = again ? ReadPossiblyFreedText(again, LIST_READ_MOST) : "";
    // The test for null is needed beside the comparison: second is then empty, and would equal a
    // first answer that was empty too.
    if (!again || second != first)
    {
        check.Fail("VEKPlug_GetCommandList gave different texts in two calls in a row (\"" + Escaped(first) +
                   "\", then " + (again ? "\"" + Escaped(second) + "\"" : std::string("NULL")) +
                   "): return a text that lives as long as the module (a string literal, or a static or member "
                   "of the plugin), never c_str() of a local or a buffer on the stack");
        return;
    }
    std::vector<std::string> problems = CommandListProblems(SplitCommandList(first.c_str()));
    if (problems.empty())
        check.Pass("\"" + first + "\"");
    else
        check.Fail(Joined(problems, "; ") + " in \"" + (first.size() > MAX_COMMAND_LENGTH ? Shown(first) : first) +
                   "\"");
}

void CheckDispatch(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    // Only the first answer's label is searched for in the situations, which is enough to tell
    // whether a dialog was opened at all. The list of answers must not be empty here.
    const std::string& firstAnswer = check.Files().answers.front().label;
    std::vector<std::string> withDialog;
    harness.DispatchAll([&](const std::string& situation) {
        if (situation.find(firstAnswer) != std::string::npos)
            withDialog.push_back(situation);
    });
    std::vector<std::string> commands = harness.Commands();
    std::vector<std::string> quoted;
    for (const std::string& command : commands)
        quoted.push_back(Quoted(command));
    // A plugin without commands passes as well, with "0 commands dispatched" and no list after it.
    std::string message = std::to_string(commands.size()) + (commands.size() == 1 ? " command" : " commands") +
                          " dispatched" + (commands.empty() ? "" : ": " + Joined(quoted, ", "));
    if (!withDialog.empty())
        message += "; those that opened the file dialog also " + AnswersChosen(check.Files());
    check.Pass(message);
}

// Both texts are sent with no file for a dialog. The pass is reached once both calls have come
// back; what the plugin does with the texts is not judged.
void CheckUnknownCommands(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    harness.Dispatch(UNKNOWN_COMMAND, nullptr, std::string("the unknown command '") + UNKNOWN_COMMAND + "'");
    harness.Dispatch("", nullptr, "the empty command ''");
    check.Pass("an unknown command and the empty text were dispatched");
}

void CheckHostEntries(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    // The callback has nothing to do: the commands are run for what they leave in g_HostActivity,
    // which is read below.
    harness.DispatchAll([](const std::string&) {});
    std::vector<std::string> calls;
    for (const auto& call : g_HostActivity.unprovided)
    {
        char name[32];
        // The number is padded to two digits in the name only: entry 7 reads "m_pfnHostEntry07
        // (entry 7 of the brontel table)".
        snprintf(name, sizeof name, "m_pfnHostEntry%02d", call.first);
        calls.push_back(std::string(name) + " (entry " + std::to_string(call.first) + " of the brontel table) in " +
                        call.second);
    }
    if (calls.empty())
        check.Pass("calls only the console, message box, file dialog, file types and project keys");
    else
        check.Warn("called " + Joined(calls, ", ") +
                   ", which vekhost does not provide (the call returned 0): a plugin that vekhost runs uses only the "
                   "console, message box, file dialog, file-type registry and project keys");
}
