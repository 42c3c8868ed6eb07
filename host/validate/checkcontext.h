#ifndef VEKHOST_CHECKCONTEXT_H
#define VEKHOST_CHECKCONTEXT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "checkresult.h"

class CStdoutCapture;

// How the checks are run.
struct CRunSettings
{
    int timeoutSeconds = 10;
    bool inProcess = false;
    // A plugin call slower than this is warned.
    int slowMs = 100;
    // The first random sequence's seed, and how many sequences run.
    uint64_t seed = 0;
    int repeat = 4;
    // The checks' processes carry the AddressSanitizer runtime (--sanitize),
    // which reports into the private folder.
    bool sanitize = false;
};

// What the user gave besides the modules, as given: the files the file
// dialog is answered with (--answer, --samples), the module configuration
// file (-c) and the modules loaded beside the one under test (-m).
struct CModuleInputs
{
    std::vector<std::string> answers;
    std::string configFile;
    std::vector<std::string> companions;
};

// One way the checks answer a file dialog that was cancelled once: the file
// chosen and how a step names it, e.g. " (with a recording chosen)".
struct CDialogAnswer
{
    std::string file;
    std::string label;
    // A file the plugin should take (its own, or the recording), not the
    // garbage.
    bool valid;
};

// The files one module's checks work on, made once per module by the
// validator: the module itself, and a private folder holding a valid
// recording, copies of the user's files and a file of garbage for the file
// dialog to answer with.
struct CModuleFiles
{
    // The module as the user named it, for messages, and its real path
    // (links followed), which is what is opened: the dynamic loader finds
    // the libraries of an "$ORIGIN" run path beside that.
    std::string modulePath;
    std::string loadPath;
    // The folder of the recording and the garbage, the project's base path.
    std::string dataFolder;
    std::string recording;
    std::string garbage;
    // The user's files when there are any, else the recording; then the
    // garbage.
    std::vector<CDialogAnswer> answers;
    CModuleInputs inputs;
    // The configuration and the companion modules by their real paths,
    // which hold in the checks' own working folders.
    std::string configPath;
    std::vector<std::string> companionPaths;
};

// What a running check reports: the step it is in (so that a crash or a hang
// can be placed) and its verdict. In a child process both go to the parent
// through a pipe as they happen; in process they are only kept.
class CCheckContext
{
public:
    // Steps and budgets also go to stepFd when it is not -1: the validator
    // itself hears them even if the check's supervisor is gone.
    CCheckContext(const CModuleFiles& files, const CRunSettings& settings, int reportFd, int stepFd = -1);

    const CModuleFiles& Files() const { return mFiles; }
    const CRunSettings& Settings() const { return mSettings; }
    // What this process wrote on standard output since the check began.
    void SetOutput(const CStdoutCapture* pOutput) { mpOutput = pOutput; }
    std::string OutputText() const;
    // Whether standard output reached the capture's cap and was cut there.
    bool OutputCut() const;
    // text with the private link named by the module's own path.
    std::string AsGiven(std::string text) const;

    void Step(const std::string& step);
    // Put before each step from now on, e.g. "round 3 of 20: ".
    void SetStepPrefix(const std::string& prefix) { mStepPrefix = prefix; }
    const std::string& CurrentStep() const { return mStep; }
    // Once an exception has ended the check's code: the step it was thrown in.
    const std::string& StepThrownIn() const { return mThrownIn.empty() ? mStep : mThrownIn; }
    // A fresh time limit from now on, for a check made of rounds that each
    // get the whole limit.
    void NewBudget() { Send('B', ""); }
    // The check's body returned: what ends its process now is no fault of
    // the module.
    void Done() { Send('D', ""); }

    // The first verdict counts; a check may go on (to clean up) after it.
    void Pass(const std::string& message) { Verdict(CHECK_PASS, message); }
    void Warn(const std::string& message) { Verdict(CHECK_WARN, message); }
    void Fail(const std::string& message) { Verdict(CHECK_FAIL, message); }
    // A failure that stands over a verdict given already: what ended the
    // check's code before it returned.
    void FailOverVerdict(const std::string& message)
    {
        mbHasVerdict = false;
        Fail(message);
    }
    bool HasVerdict() const { return mbHasVerdict; }
    ECheckStatus Status() const { return mStatus; }
    const std::string& Message() const { return mMessage; }

private:
    void Verdict(ECheckStatus status, const std::string& message);
    void Send(char kind, const std::string& text);
    void SendTo(int fd, char kind, const std::string& text);

    const CModuleFiles& mFiles;
    const CRunSettings& mSettings;
    int mReportFd;
    int mStepFd;
    std::string mStepPrefix;
    const CStdoutCapture* mpOutput = nullptr;
    std::string mStep;
    std::string mThrownIn;
    bool mbHasVerdict = false;
    ECheckStatus mStatus = CHECK_FAIL;
    std::string mMessage;
};

// The check running in this process, for the host entries that report into
// it (view hooks, GL calls); null between checks.
CCheckContext* CurrentCheck();
void SetCurrentCheck(CCheckContext* pContext);

// One line of text: line ends become blanks, so a message stays one line.
std::string OneLine(const std::string& text);

// The items one after the other, separator between each two.
std::string Joined(const std::vector<std::string>& items, const std::string& separator);

#endif
