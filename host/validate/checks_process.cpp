// The checks of what a plugin does to the process it shares with the host
// and every other module: its global state, its threads, the timers, child
// processes and libraries it leaves, the time its calls take and what it
// writes on standard error.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "checkcontext.h"
#include "checks.h"
#include "harness.h"
#include "helditems.h"
#include "processstate.h"
#include "stdoutcapture.h"
#include "validatorclient.h"

namespace
{

// The first change seen, with where it was seen; excusable ones only when
// nothing else changed.
struct CFirstChange
{
    // Until this is true, change and when hold nothing; CheckProcessState reads it first and
    // passes the check when it is still false.
    bool found = false;
    CStateChange change;
    std::string when;

    // Compares the two states and keeps at most one change. The first one seen is kept, except
    // that an excusable one gives way to a later one that is not. For example, an excusable change
    // seen in VEKPlug_Init is replaced by a non-excusable one seen after a command, with that
    // command as the situation; from then on nothing replaces it.
    void Look(const CProcessState& before, const CProcessState& after, const std::string& situation)
    {
        for (const CStateChange& seen : StateChanges(before, after))
            if (!found || (change.excusable && !seen.excusable))
            {
                found = true;
                change = seen;
                when = situation;
            }
    }
};

// A folder of its own to work in, so that files made in the working folder
// are seen; removed with what the module left in it.
class CWorkFolder
{
public:
    // Enters the folder as well as making it. Made() is true only when every step worked, and
    // mkdir refuses a folder that already exists, so a folder left from before counts as not made.
    explicit CWorkFolder(const std::string& path) : mPath(path)
    {
        char here[4096];
        mbMade = getcwd(here, sizeof here) && mkdir(path.c_str(), 0700) == 0 && chdir(path.c_str()) == 0;
        mHere = here;
    }
    // Does nothing when the folder was not made and entered, so a folder that was there already is
    // left alone.
    ~CWorkFolder()
    {
        if (!mbMade)
            return;
        // Goes back by the saved path, since the module may have changed the working folder in the
        // meantime. When that fails, nothing is removed.
        if (chdir(mHere.c_str()) != 0)
            return;
        if (DIR* dir = opendir(mPath.c_str()))
        {
            while (struct dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.' || entry->d_name[1] > '.')
                    unlink((mPath + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        rmdir(mPath.c_str());
    }
    bool Made() const { return mbMade; }

private:
    std::string mPath;
    std::string mHere;
    bool mbMade = false;
};

// One kind of what a command can leave behind besides files and threads:
// how to look at it, whether it is a failure once the module is unloaded,
// whether what is there after the first redraw is the host's own (the GL's
// libraries, which it loads as it first draws), and how to fix it.
struct CHeldKind
{
    // Gives what exists at the moment of the call, so each look is a new one. CheckHeldByCommands
    // also compares this pointer with HeldTimers to tell the timers' row from the others.
    CHeldItems::Items (*look)();
    const char* left;
    // False makes what is left after the unload a warning instead of a failure.
    bool failsAfterUnload;
    bool hostLoadsAtFirstDraw;
    const char* afterCommand;
    const char* afterUnload;
};

// The order matters twice: CheckHeldByCommands keeps its held items at the same indexes as these
// rows, and it reports the first row that has something to tell, so a timer is named before a
// child process and that before a library.
const CHeldKind HELD_KINDS[] = {
    {HeldTimers, "armed", true, false,
     "disarm what a command arms before it returns (alarm(0), timer_delete): the host's signals go to its own "
     "handlers",
     "its code is gone once unloaded; disarm and delete every timer in its client's Shutdown"},
    {HeldChildren, "behind", true, false,
     "wait for every process a command starts (waitpid), or end it, before the command returns",
     "wait for every process it starts (waitpid) before its unload"},
    {HeldLibraries, "loaded", false, true,
     "dlclose what a command dlopens once it is done with it, or open what the plugin keeps in VEKPlug_Init",
     "dlclose what it dlopens in its client's Shutdown"},
};

// Builds the middle of a message: items "a" and "b" with how "armed" give "left a, b armed". The
// callers put the situation before it or "after its unload" behind it.
std::string Left(const std::vector<std::string>& items, const char* how)
{
    return "left " + Joined(items, ", ") + " " + how;
}

// Interval timers a command armed are disarmed once seen, so that their
// signal does not end the check itself before its verdict.
void DisarmIntervalTimers()
{
    // An all-zero value disarms the timer it is set on and leaves no interval to arm it again.
    const struct itimerval off = {};
    for (int which : {ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF})
        setitimer(which, &off, nullptr);
}

} // namespace

// Looks at each kind before the start, after the first redraw, after each command and after the
// unload. The verdict is then chosen in three passes, each ending the check at its first find: a
// failure for what must not outlive the module, a warning for what a command left, and a warning
// for anything else still there.
void CheckHeldByCommands(CCheckContext& check)
{
    std::vector<CHeldItems> held;
    for (const CHeldKind& kind : HELD_KINDS)
        held.emplace_back(kind.look());
    {
        // The harness lives in this inner block, while held is declared outside it, because the
        // items are compared once more after the harness is gone.
        CPluginHarness harness(check);
        if (!StartPlugin(check, harness))
            return;
        std::string error;
        // The result and the error are not looked at: this redraw is here to make the GL load its
        // libraries before the baseline for libraries is taken.
        harness.Redraw("after VEKPlug_Init", error);
        for (size_t i = 0; i < held.size(); i++)
            if (HELD_KINDS[i].hostLoadsAtFirstDraw)
                held[i] = CHeldItems(HELD_KINDS[i].look());
            else
                held[i].Settle(HELD_KINDS[i].look(), "in VEKPlug_Init");
        harness.DispatchAll([&](const std::string& situation) {
            for (size_t i = 0; i < held.size(); i++)
            {
                held[i].Look(HELD_KINDS[i].look(), situation);
                // The look comes before the disarming, which would otherwise remove the timer
                // before it was recorded with its situation.
                if (HELD_KINDS[i].look == HeldTimers && !held[i].FirstNew().empty())
                    DisarmIntervalTimers();
            }
        });
        harness.Stop();
    }
    check.Step("looking at the timers, child processes and libraries after its unload");
    // This pass runs over every kind before any warning is given, so a child process still there
    // after the unload fails the check even when a command also left a library loaded.
    for (size_t i = 0; i < held.size(); i++)
    {
        std::vector<std::string> left = held[i].Left(HELD_KINDS[i].look());
        if (!left.empty() && HELD_KINDS[i].failsAfterUnload)
        {
            check.Fail(Left(left, HELD_KINDS[i].left) + " after its unload: " + HELD_KINDS[i].afterUnload);
            return;
        }
    }
    for (size_t i = 0; i < held.size(); i++)
        if (!held[i].FirstNew().empty())
        {
            check.Warn(held[i].FirstSituation() + ": " + Left(held[i].FirstNew(), HELD_KINDS[i].left) + ": " +
                       HELD_KINDS[i].afterCommand);
            return;
        }
    for (size_t i = 0; i < held.size(); i++)
    {
        std::vector<std::string> left = held[i].Left(HELD_KINDS[i].look());
        if (!left.empty())
        {
            check.Warn(Left(left, HELD_KINDS[i].left) + " after its unload: " + HELD_KINDS[i].afterUnload);
            return;
        }
    }
    check.Pass("no timer armed, child process or library left by its commands or after its unload");
}

void CheckProcessState(CCheckContext& check)
{
    // Made before the first state is taken, because entering the folder changes the working
    // folder, which is part of what is compared. Being declared before the harness, it is also
    // destroyed after it.
    CWorkFolder folder(check.Files().dataFolder + "/work");
    if (!folder.Made())
    {
        check.Fail("cannot make a working folder in the private folder");
        return;
    }
    CProcessState state = TakeProcessState();
    CFirstChange first;
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    first.Look(state, TakeProcessState(), "in VEKPlug_Init");
    // Each look compares with the state before the start, not with the previous look. A change
    // still there when a command returns is therefore found even if a later command undoes it,
    // while one undone within the same command is not.
    harness.DispatchAll([&](const std::string& situation) { first.Look(state, TakeProcessState(), situation); });
    harness.Stop();
    first.Look(state, TakeProcessState(), "after its unload");
    if (!first.found)
        check.Pass("the working folder, its files, the environment, the locale, the signals and the umask stayed "
                   "as they were");
    else if (first.change.excusable)
        check.Warn(first.when + ": " + first.change.what);
    else
        check.Fail(first.when + ": " + first.change.what);
}

// Gives one verdict, the gravest first: a host call from a foreign thread, then threads that
// outlived the unload, then threads a command left running, which is only a warning because they
// were gone after the unload.
void CheckThreads(CCheckContext& check)
{
    CHeldItems threads(HeldThreads());
    if (!WatchHeldItems(check, threads, HeldThreads))
        return;
    check.Step("looking at the threads after its unload");
    std::vector<std::string> left = threads.Left(HeldThreads());
    if (!g_HostActivity.foreignCalls.empty())
        check.Fail("called " + g_HostActivity.foreignCalls.front() +
                   " from a thread of its own: call the host's tables only from the thread that calls the plugin, "
                   "and hand results back to it (the next command or redraw)");
    else if (!left.empty())
        check.Fail("left " + std::to_string(left.size()) + (left.size() == 1 ? " thread" : " threads") +
                   " running after its unload (" + Joined(left, ", ") +
                   "): its code is gone once unloaded; stop and join every thread it starts in its client's "
                   "Shutdown");
    else if (!threads.FirstNew().empty())
        check.Warn(threads.FirstSituation() + ": left " + std::to_string(threads.FirstNew().size()) +
                   (threads.FirstNew().size() == 1 ? " thread" : " threads") + " running (" +
                   Joined(threads.FirstNew(), ", ") +
                   "): finish a command's work before it returns, or start the plugin's workers in "
                   "VEKPlug_Init");
    else
        check.Pass("its host-table calls came from the host's thread; no thread of its own outlived the unload");
}

void CheckTiming(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    harness.DispatchAll([](const std::string&) {});
    // Read while the plugin is still loaded, so the time its unload takes is not part of the
    // verdict.
    std::vector<std::string> slow = harness.SlowCalls();
    // unique drops only neighbouring duplicates, so the list is sorted first: "b", "a", "b"
    // becomes "a", "b". The message thus names the calls in alphabetical order, not in the order
    // they ran.
    std::sort(slow.begin(), slow.end());
    slow.erase(std::unique(slow.begin(), slow.end()), slow.end());
    std::string limit = std::to_string(check.Settings().slowMs) + " ms";
    if (slow.empty())
        check.Pass("VEKPlug_Init and every command returned within " + limit);
    else
        check.Warn(Joined(slow, ", ") + " took longer than " + limit +
                   " (--slow), and the host's window waits meanwhile: do slow work lazily, or on a thread of its "
                   "own that does not call the host");
}

void CheckStderr(CCheckContext& check)
{
    // Started before the plugin, so that what it writes while loading and in VEKPlug_Init is
    // caught too.
    CStdoutCapture errors(STDERR_FILENO);
    if (!errors.Start())
    {
        check.Fail("cannot capture standard error");
        return;
    }
    {
        // The block ends before the text is read, so output from the unload counts as well.
        CPluginHarness harness(check);
        if (!StartPlugin(check, harness))
            return;
        harness.DispatchAll([](const std::string&) {});
        harness.Stop();
    }
    std::string text = errors.Text();
    if (text.empty())
        check.Pass("nothing on standard error outside the module system's log");
    else
        check.Warn("wrote on standard error (\"" + text.substr(0, text.find('\n')) +
                   "\"): report through the console (g_FuncTable.m_pfnSysPrintf), and leave the module system's "
                   "lines to the adopted log sink");
}
