/*
 * Runs checks side by side from a single loop: each round starts what may start, then polls the
 * running checks' descriptors and takes the results of those that ended or are overdue. A check's
 * position in the chosen list is its key throughout, for its result, its running process and its
 * turn to be shown. Results may arrive in any order, but they are shown and returned in list
 * order.
 */
#include "checkschedule.h"

#include <poll.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{

// How often overdue checks are looked for while none reports.
const int POLL_MS = 100;

// The state of one RunChecks call. A check is waiting while it has neither a result nor a running
// entry, and moves on to running, to a result, or straight to a result when skipped.
class CSchedule
{
public:
    CSchedule(const std::vector<const CCheckDef*>& checks, const CModuleFiles& files, const CRunSettings& settings,
              int jobs, const std::function<void(const CCheckResult&)>& show)
        : mChecks(checks), mFiles(files), mSettings(settings), mJobs(jobs), mShow(show), mResults(checks.size()),
          mRunning(checks.size())
    {
        for (size_t i = 0; i < checks.size(); i++)
            mIndex[checks[i]->name] = i;
    }

    std::vector<CCheckResult> Run()
    {
        while (mShown < mChecks.size())
        {
            StartReady();
            if (!Wait())
                ShowDone();
        }
        // The loop above ends only when every check was shown, and showing needs a result, so each
        // optional holds a value here.
        std::vector<CCheckResult> results;
        for (const auto& result : mResults)
            results.push_back(*result);
        return results;
    }

private:
    // Whether check i may start now: every chosen dependency has a result.
    bool Ready(size_t i, std::string& skip) const
    {
        // A dependency that was not chosen is ignored. One without a result makes the check wait,
        // even when another has already failed, so skip counts only when this returns true; it
        // names the first failed or skipped dependency in the order of after.
        for (const char* name : mChecks[i]->after)
        {
            auto it = mIndex.find(name);
            if (it == mIndex.end())
                continue;
            const std::optional<CCheckResult>& done = mResults[it->second];
            if (!done)
                return false;
            if (skip.empty() && (done->status == CHECK_FAIL || done->status == CHECK_SKIP))
                skip = std::string("skipped: ") + name + (done->status == CHECK_FAIL ? " failed" : " was skipped");
        }
        return true;
    }

    size_t RunningCount() const
    {
        size_t count = 0;
        for (const auto& running : mRunning)
            count += running ? 1 : 0;
        return count;
    }

    void StartReady()
    {
        for (size_t i = 0; i < mChecks.size(); i++)
        {
            std::string skip;
            // Ready must come last: it fills skip, which the branches below read.
            if (mResults[i] || mRunning[i] || !Ready(i, skip))
                continue;
            if (!skip.empty())
                Store(i, {mChecks[i]->name, CHECK_SKIP, skip, 0});
            else if (mSettings.inProcess)
                Store(i, RunCheckHere(*mChecks[i], mFiles, mSettings));
            else if (RunningCount() < (size_t)mJobs)
                Launch(i);
            else
                continue;
            // A result may make later checks ready, or skipped.
            i = (size_t)-1;
        }
        ShowDone();
    }

    void Launch(size_t i)
    {
        // Collected before the new entry exists, so the list holds the descriptors of the other
        // running checks only.
        std::vector<int> others;
        for (const auto& running : mRunning)
            if (running)
                others.push_back(running->Fd());
        mRunning[i] = std::make_unique<CRunningCheck>(*mChecks[i], mFiles, mSettings);
        // A check that could not start gets its result at once and is never polled.
        if (!mRunning[i]->Start(others))
            Finish(i);
    }

    void Finish(size_t i)
    {
        Store(i, mRunning[i]->Finish());
        // Emptying the slot frees a place under mJobs and takes the check out of the next poll.
        mRunning[i].reset();
    }

    void Store(size_t i, const CCheckResult& result) { mResults[i] = result; }

    // Waits for a report of a running check and takes it; false when none
    // runs.
    bool Wait()
    {
        std::vector<pollfd> fds;
        std::vector<size_t> which;
        for (size_t i = 0; i < mRunning.size(); i++)
            if (mRunning[i])
            {
                fds.push_back({mRunning[i]->Fd(), POLLIN, 0});
                which.push_back(i);
            }
        if (fds.empty())
            return false;
        // The return value is not needed: after a timeout revents is still 0, so Read is not
        // called and only Overdue can end a check.
        poll(fds.data(), fds.size(), POLL_MS);
        for (size_t k = 0; k < fds.size(); k++)
        {
            // fds and which run in parallel: with checks 1 and 4 running, fds[1] belongs to check
            // 4.
            size_t i = which[k];
            bool over = (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) && mRunning[i]->Read();
            if (over || mRunning[i]->Overdue())
                Finish(i);
        }
        return true;
    }

    void ShowDone()
    {
        // Stops at the first check without a result: if check 2 ends before 0 and 1, it is held
        // back until both are known.
        while (mShown < mChecks.size() && mResults[mShown])
            mShow(*mResults[mShown++]);
    }

    // These are references, so the caller's objects must outlive the schedule; RunChecks uses it
    // within one expression.
    const std::vector<const CCheckDef*>& mChecks;
    const CModuleFiles& mFiles;
    const CRunSettings& mSettings;
    int mJobs;
    const std::function<void(const CCheckResult&)>& mShow;
    std::map<std::string, size_t> mIndex;
    std::vector<std::optional<CCheckResult>> mResults;
    std::vector<std::unique_ptr<CRunningCheck>> mRunning;
    size_t mShown = 0;
};

} // namespace

std::vector<CCheckResult> RunChecks(const std::vector<const CCheckDef*>& checks, const CModuleFiles& files,
                                    const CRunSettings& settings, int jobs,
                                    const std::function<void(const CCheckResult&)>& show)
{
    // With 0 jobs nothing would ever be launched, and a negative number would turn into a huge
    // limit when cast to size_t.
    return CSchedule(checks, files, settings, jobs < 1 ? 1 : jobs, show).Run();
}
