#ifndef VEKHOST_TRANSCRIPT_H
#define VEKHOST_TRANSCRIPT_H

#include <map>
#include <string>
#include <vector>

#include "modulethreads.h"
#include "vonex.h"

// A provider's RequestAPI that returned false: the API asked for and the
// provider's GetInfo text.
struct CRefusal
{
    std::string major;
    std::string minor;
    std::string providerInfo;
};

// Why the module server did not take a module file: it refused the file
// (the reason, and the loader's error or the check's text), or the file's
// entry function gave no client.
struct CModuleFailure
{
    bool entryFailed;
    EVonexRefusal reason;
    std::string detail;
};

// What the module server reports while it loads and resolves that its state
// no longer shows afterwards, taken from its typed events: why each module
// file was not taken, and which provider refused which request. The steps it runs module code in go to the crash
// report, which names the module a crash happens in.
class CResolutionTranscript : public CVonexObserver
{
public:
    // Each refusal once, in the order first seen.
    const std::vector<CRefusal>& Refusals() const { return mRefusals; }
    // Why file was not taken, null when nothing went wrong with it.
    const CModuleFailure* FailureOf(const std::string& file) const;

    void OnModuleRefused(const char* file, EVonexRefusal reason, const char* detail) override;
    void OnEntryFailed(const char* file, bool threw, const char* what) override;

    void OnRequestRefused(const APIDescriptor_t* pAPI, CVonexClient* pProvider) override;
    // How many descriptors the clients' Shutdown left allocated.
    long KeptDescriptors() const { return mKept; }
    void OnDescriptorKept(CVonexClient*, const APIDescriptor_t*) override { mKept++; }
    // Watches the threads a module's loading and entry function start.
    void WatchThreads(CModuleThreads* pThreads) { mpThreads = pThreads; }

    void OnStepBegin(const CVonexStep& step) override;
    void OnStepEnd(EVonexStepKind kind) override;

private:
    std::vector<CRefusal> mRefusals;
    std::map<std::string, CModuleFailure> mFailures;
    long mKept = 0;
    CModuleThreads* mpThreads = nullptr;
    // The module file of the load or entry step running.
    std::string mStepFile;
};

#endif
