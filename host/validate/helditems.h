#ifndef VEKHOST_HELDITEMS_H
#define VEKHOST_HELDITEMS_H

#include <map>
#include <string>
#include <vector>

// What this process holds that a plugin can leave behind (its open files,
// its threads, timers, child processes and libraries), looked at before VEKPlug_Init, after each of the plugin's
// calls and after its unload. Items are keyed by what tells them apart and
// carry the text a message names them by.
class CHeldItems
{
public:
    typedef std::map<std::string, std::string> Items;

    explicit CHeldItems(const Items& before);

    // Notes what is new since the last look, as first seen in situation
    // ("after command 'Open...'").
    void Look(const Items& now, const std::string& situation);
    // The same, for what the plugin may hold for its whole life (what it
    // sets up in VEKPlug_Init): named at the end, never FirstNew.
    void Settle(const Items& now, const std::string& situation);

    // The first look that found something new, and what; empty when none
    // did.
    const std::string& FirstSituation() const { return mFirstSituation; }
    const std::vector<std::string>& FirstNew() const { return mFirstNew; }

    // The items of after that were not there before, each named with where
    // it was first seen ("/dev/null (fd 5, first seen after command
    // 'Greet...')", "'worker' first seen in VEKPlug_Init").
    std::vector<std::string> Left(const Items& after) const;

private:
    // What is new since the last look, noting where each was first seen.
    std::vector<std::string> Note(const Items& now, const std::string& situation);

    Items mBefore;
    Items mLast;
    // Where each item new since before was first seen.
    std::map<std::string, std::string> mSeen;
    std::string mFirstSituation;
    std::vector<std::string> mFirstNew;
};

// This process's open file descriptors ("3:/dev/null" keys, "/dev/null (fd
// 3)" names) and its threads (by id, named by their name).
CHeldItems::Items HeldFiles();
CHeldItems::Items HeldThreads();
// Its armed interval timers (alarm, setitimer) and its POSIX timers
// (timer_create), its child processes (a child that ended and was never
// waited for included), and the shared libraries loaded in it.
CHeldItems::Items HeldTimers();
CHeldItems::Items HeldChildren();
CHeldItems::Items HeldLibraries();

#endif
