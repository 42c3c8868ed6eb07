#ifndef VEKHOST_CHECKRUNNER_H
#define VEKHOST_CHECKRUNNER_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "checkcontext.h"
#include "checkdef.h"

// Runs one check here (for a debugger), without a limit.
CCheckResult RunCheckHere(const CCheckDef& check, const CModuleFiles& files, const CRunSettings& settings);

// One check running out of process. A supervisor process, a subreaper, runs
// the check in a child of its own, in a process group of its own, with the
// time limit: a child that crashes, hangs or exits before its end fails the
// check with what ended it and the step it was in, even after a verdict;
// processes the check left running are ended and fail it. Should the module
// kill the supervisor, the check fails and the validator carries on.
class CRunningCheck
{
public:
    CRunningCheck(const CCheckDef& check, const CModuleFiles& files, const CRunSettings& settings);
    CRunningCheck(const CRunningCheck&) = delete;
    CRunningCheck& operator=(const CRunningCheck&) = delete;
    ~CRunningCheck();

    // Starts the supervisor; closeInChild are this process's descriptors
    // that it must not keep (other checks' pipes). False with the result set
    // when it could not start.
    bool Start(const std::vector<int>& closeInChild);
    // The descriptor to poll for the supervisor's reports.
    int Fd() const { return mFd; }
    // Reads what the supervisor sent; true when the check is over.
    bool Read();
    // Whether it went past the limit and a little more without a word.
    bool Overdue() const;
    // Ends a check that is over (or overdue) and gives its result.
    CCheckResult Finish();

private:
    void Take(const std::string& line);
    // Fails a check whose supervisor ended without a verdict, after ending
    // what it left: its child's processes, the orphans, its work folder.
    void FailUnfinished(const char* reason, const std::string& message);

    const CCheckDef& mCheck;
    const CModuleFiles& mFiles;
    CRunSettings mSettings;
    pid_t mSupervisor = -1;
    pid_t mChild = -1;
    int mFd = -1;
    std::string mPending;
    std::string mStep;
    bool mbHasResult = false;
    CCheckResult mResult;
    double mStart = 0;
    double mLastHeard = 0;
};

// text with the module's real path named as the user named it and the
// private folder by a fixed name, so that two runs give the same messages.
std::string WithoutPrivatePaths(std::string text, const CModuleFiles& files);

#endif
