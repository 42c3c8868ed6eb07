#ifndef VEKHOST_TRANSCRIPT_H
#define VEKHOST_TRANSCRIPT_H

#include <string>
#include <vector>

#include "vonex.h"

// A provider's RequestAPI that returned false: the API asked for and the
// provider's GetInfo text.
struct CRefusal
{
    std::string major;
    std::string minor;
    std::string providerInfo;
};

// What the module server reports while it loads and resolves that its state
// no longer shows afterwards, taken from its typed events: which provider
// refused which request. The steps it runs module code in go to the crash
// report, which names the module a crash happens in.
class CResolutionTranscript : public CVonexObserver
{
public:
    // Each refusal once, in the order first seen.
    const std::vector<CRefusal>& Refusals() const { return mRefusals; }

    void OnRequestRefused(const APIDescriptor_t* pAPI, CVonexClient* pProvider) override;
    void OnStepBegin(const CVonexStep& step) override;
    void OnStepEnd(EVonexStepKind kind) override;

private:
    std::vector<CRefusal> mRefusals;
};

#endif
