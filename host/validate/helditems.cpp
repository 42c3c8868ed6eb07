/*
 * Compares snapshots of the process's files, threads, timers, children and libraries to find what
 * appeared and when. The Held functions each build one snapshot as a map from an identifying key
 * to a display text, and CHeldItems compares the keys alone. The starting snapshot goes to the
 * constructor, later ones pass through Look or Settle in the order they were taken, and Left names
 * what remains with the situations recorded on the way.
 */
#include "helditems.h"

#include <dirent.h>
#include <link.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>

#include "processtree.h"
#include "resources.h"

CHeldItems::CHeldItems(const Items& before) : mBefore(before), mLast(before)
{
}

std::vector<std::string> CHeldItems::Note(const Items& now, const std::string& situation)
{
    std::vector<std::string> added;
    for (const auto& item : now)
    {
        if (mLast.count(item.first))
            continue;
        added.push_back(item.second);
        // An item present at the start that went and came back is returned as added but gets no
        // origin, and a key already recorded keeps its earliest situation.
        if (!mBefore.count(item.first) && !mSeen.count(item.first))
            mSeen[item.first] = situation;
    }
    mLast = now;
    return added;
}

void CHeldItems::Look(const Items& now, const std::string& situation)
{
    std::vector<std::string> added = Note(now, situation);
    if (mFirstSituation.empty() && !added.empty())
    {
        mFirstSituation = situation;
        mFirstNew = added;
    }
}

void CHeldItems::Settle(const Items& now, const std::string& situation)
{
    // The list is dropped, but Note has moved mLast on, so the next Look does not count these
    // items as new.
    Note(now, situation);
}

std::vector<std::string> CHeldItems::Left(const Items& after) const
{
    std::vector<std::string> left;
    for (const auto& item : after)
    {
        if (mBefore.count(item.first))
            continue;
        auto seen = mSeen.find(item.first);
        std::string name = item.second;
        // An item that no look has met is named without an origin.
        if (seen != mSeen.end())
        {
            // "/dev/null (fd 5)" gains its origin inside the parentheses.
            std::string origin = "first seen " + seen->second;
            if (!name.empty() && name.back() == ')')
                name.insert(name.size() - 1, ", " + origin);
            else
                name += " " + origin;
        }
        left.push_back(name);
    }
    return left;
}

CHeldItems::Items HeldFiles()
{
    CHeldItems::Items items;
    // Number and path form the key together, so descriptor 5 reopened on another path is a new
    // item.
    for (const auto& file : OpenFiles())
        items[std::to_string(file.first) + ":" + file.second] =
            file.second + " (fd " + std::to_string(file.first) + ")";
    return items;
}

CHeldItems::Items HeldThreads()
{
    CHeldItems::Items items;
    if (DIR* dir = opendir("/proc/self/task"))
    {
        while (struct dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
            {
                std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/comm");
                std::string name;
                std::getline(in, name);
                items[entry->d_name] = "'" + name + "'";
            }
        closedir(dir);
    }
    return items;
}

namespace
{

struct CIntervalTimer
{
    int which;
    const char* name;
};

const CIntervalTimer INTERVAL_TIMERS[] = {
    {ITIMER_REAL, "an alarm (alarm, or setitimer's ITIMER_REAL; SIGALRM ends the host when it fires)"},
    {ITIMER_VIRTUAL, "a timer of setitimer's ITIMER_VIRTUAL (SIGVTALRM ends the host when it fires)"},
    {ITIMER_PROF, "a timer of setitimer's ITIMER_PROF (SIGPROF ends the host when it fires)"},
};

int CollectLibrary(struct dl_phdr_info* info, size_t, void* data)
{
    std::string path = info->dlpi_name ? info->dlpi_name : "";
    // glibc gives the main program an empty name, which is skipped. Without a slash, npos + 1
    // wraps to 0 and the whole name is kept.
    if (!path.empty())
        (*static_cast<CHeldItems::Items*>(data))[path] = "'" + path.substr(path.rfind('/') + 1) + "'";
    return 0;
}

} // namespace

CHeldItems::Items HeldTimers()
{
    CHeldItems::Items items;
    for (const CIntervalTimer& timer : INTERVAL_TIMERS)
    {
        struct itimerval value;
        // A zero it_value means the timer is not armed.
        if (getitimer(timer.which, &value) == 0 && (value.it_value.tv_sec || value.it_value.tv_usec))
            items["itimer " + std::to_string(timer.which)] = timer.name;
    }
    std::ifstream in("/proc/self/timers");
    // "ID: 0" becomes the key "posix 0", whose prefix keeps it apart from "itimer 0".
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 4, "ID: ") == 0)
            items["posix " + line.substr(4)] = "POSIX timer " + line.substr(4) + " (timer_create, never deleted)";
    return items;
}

CHeldItems::Items HeldChildren()
{
    CHeldItems::Items items;
    for (pid_t child : OwnChildren())
    {
        std::string pid = std::to_string(child);
        // The pid alone is the key, so a child that ends between two looks changes its text
        // without becoming new.
        items[pid] = "process " + pid + " ('" + ProcessName(child) + "'" +
                     (ProcessEnded(child) ? ", ended and never waited for" : "") + ")";
    }
    return items;
}

CHeldItems::Items HeldLibraries()
{
    CHeldItems::Items items;
    dl_iterate_phdr(CollectLibrary, &items);
    return items;
}
