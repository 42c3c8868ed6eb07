// The checks of what a plugin does to the process it shares with the host
// and every other module: its global state, its threads, the time its calls
// take and what it writes on standard error.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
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
    bool found = false;
    // Means something only once found is true; the same goes for when.
    CStateChange change;
    std::string when;

    // Called repeatedly with the same before, so a change is measured against the start and stays
    // recorded even if the plugin undoes it later. An excusable change from VEKPlug_Init gives way
    // to the first inexcusable one from a command; after that nothing replaces it.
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
    explicit CWorkFolder(const std::string& path) : mPath(path)
    {
        char here[4096];
        // The order matters: the old folder must be known before leaving it, and mkdir fails on a
        // path that exists, so a folder that was made starts empty.
        mbMade = getcwd(here, sizeof here) && mkdir(path.c_str(), 0700) == 0 && chdir(path.c_str()) == 0;
        mHere = here;
    }
    ~CWorkFolder()
    {
        if (!mbMade)
            return;
        // Goes back before removing anything, so the process is not left standing in a deleted
        // folder; if there is no way back, the folder stays. This also undoes a change of folder
        // by the plugin.
        if (chdir(mHere.c_str()) != 0)
            return;
        if (DIR* dir = opendir(mPath.c_str()))
        {
            while (struct dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.' || entry->d_name[1] > '.')
                    unlink((mPath + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        // Works on an empty folder only, which is why the files are unlinked first.
        rmdir(mPath.c_str());
    }
    bool Made() const { return mbMade; }

private:
    std::string mPath;
    std::string mHere;
    bool mbMade = false;
};

} // namespace

void CheckProcessState(CCheckContext& check)
{
    // Declared ahead of the harness so that it is destroyed after it: the folder is removed once
    // the harness is done with the plugin.
    CWorkFolder folder(check.Files().dataFolder + "/work");
    if (!folder.Made())
    {
        check.Fail("cannot make a working folder in the private folder");
        return;
    }
    // Taken after entering the work folder, or that move would itself count as a change, and
    // before the harness exists, so that loading the module is covered as well.
    CProcessState state = TakeProcessState();
    CFirstChange first;
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    first.Look(state, TakeProcessState(), "in VEKPlug_Init");
    harness.DispatchAll([&](const std::string& situation) { first.Look(state, TakeProcessState(), situation); });
    harness.Stop();
    first.Look(state, TakeProcessState(), "after its unload");
    // At most one change is reported. An excusable one gives a warning, and it gets here only when
    // no look found anything worse.
    if (!first.found)
        check.Pass("the working folder, its files, the environment, the locale, the signals and the umask stayed "
                   "as they were");
    else if (first.change.excusable)
        check.Warn(first.when + ": " + first.change.what);
    else
        check.Fail(first.when + ": " + first.change.what);
}

void CheckThreads(CCheckContext& check)
{
    // The baseline, taken before the plugin is loaded, so that the threads already running are not
    // blamed on it.
    CHeldItems threads(HeldThreads());
    if (!WatchHeldItems(check, threads, HeldThreads))
        return;
    check.Step("looking at the threads after its unload");
    // Needs a fresh look, since WatchHeldItems took its last one before it stopped the harness.
    // The verdicts below go from grave to mild and the first that fits is given: a host call from
    // a foreign thread hides a thread left running, and that hides one a command left behind.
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
    std::vector<std::string> slow = harness.SlowCalls();
    // unique drops only neighbours that are equal, so the sort has to come first: b, a, b becomes
    // a, b. The message therefore lists the calls in alphabetical order, not in the order they
    // ran.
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
    // The same capture as for standard output, pointed at the other descriptor. It starts before
    // the plugin is loaded, so what the module writes while loading is caught too.
    CStdoutCapture errors(STDERR_FILENO);
    if (!errors.Start())
    {
        check.Fail("cannot capture standard error");
        return;
    }
    {
        // Lives in a scope of its own so that the harness is stopped and destroyed before the text
        // is read; output written during the unload then counts as well.
        CPluginHarness harness(check);
        if (!StartPlugin(check, harness))
            return;
        harness.DispatchAll([](const std::string&) {});
        harness.Stop();
    }
    std::string text = errors.Text();
    // A single byte is enough for the warning, which quotes the first line, or the whole text when
    // it holds no line end.
    if (text.empty())
        check.Pass("nothing on standard error outside the module system's log");
    else
        check.Warn("wrote on standard error (\"" + text.substr(0, text.find('\n')) +
                   "\"): report through the console (g_FuncTable.m_pfnSysPrintf), and leave the module system's "
                   "lines to the adopted log sink");
}
