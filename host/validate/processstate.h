#ifndef VEKHOST_PROCESSSTATE_H
#define VEKHOST_PROCESSSTATE_H

#include <string>
#include <vector>

// The state of this process that every module in it shares, as a plugin
// could change it: the working folder and the files in it, the environment,
// the locale's categories, the signal mask and dispositions, and the umask.
// (Open files and threads are the checks of their own.)
struct CProcessState
{
    std::string workingFolder;
    std::vector<std::string> files;
    std::vector<std::string> environment;
    std::vector<std::string> locales;
    std::string signalMask;
    std::vector<std::string> dispositions;
    unsigned umask = 0;
};

CProcessState TakeProcessState();

// One change from before to after.
struct CStateChange
{
    // Whether a plugin may have a reason for it (then it is a warning).
    bool excusable;
    // What changed and how to leave it be, for the message.
    std::string what;
};

std::vector<CStateChange> StateChanges(const CProcessState& before, const CProcessState& after);

#endif
