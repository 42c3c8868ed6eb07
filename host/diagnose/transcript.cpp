#include "transcript.h"

#include "crashreport.h"
#include "services/plugincall.h"

namespace
{

bool SameRefusal(const CRefusal& a, const CRefusal& b)
{
    return a.major == b.major && a.minor == b.minor && a.providerInfo == b.providerInfo;
}

std::string TextOf(const char* text)
{
    return text ? text : "";
}

// The steps in which a module's own code may start threads before the
// server holds a client of it.
bool RunsModuleCode(EVonexStepKind kind)
{
    return kind == VNX_STEP_LOAD || kind == VNX_STEP_ENTRY;
}

} // namespace

void CResolutionTranscript::OnRequestRefused(const APIDescriptor_t* pAPI, CVonexClient* pProvider)
{
    CRefusal refusal = {TextOf(pAPI->major_name), TextOf(pAPI->minor_name), TextOf(pProvider->GetInfo())};
    for (const CRefusal& seen : mRefusals)
        if (SameRefusal(seen, refusal))
            return;
    mRefusals.push_back(refusal);
}

const CModuleFailure* CResolutionTranscript::FailureOf(const std::string& file) const
{
    auto found = mFailures.find(file);
    return found != mFailures.end() ? &found->second : nullptr;
}

// The first failure of a file is its reason: a throwing entry function is
// told once as thrown and once more as having given no client.
void CResolutionTranscript::OnModuleRefused(const char* file, EVonexRefusal reason, const char* detail)
{
    mFailures.insert({TextOf(file), {false, reason, TextOf(detail)}});
}

void CResolutionTranscript::OnEntryFailed(const char* file, bool, const char*)
{
    mFailures.insert({TextOf(file), {true, VNX_REFUSED_NO_ENTRY, ""}});
}

void CResolutionTranscript::OnStepBegin(const CVonexStep& step)
{
    BeginModuleStep(step);
    if (mpThreads && RunsModuleCode(step.kind))
    {
        mStepFile = TextOf(step.file);
        mpThreads->Before();
    }
}

void CResolutionTranscript::OnStepEnd(EVonexStepKind kind)
{
    EndModuleStep();
    if (mpThreads && RunsModuleCode(kind))
        mpThreads->After(LabelOfModuleFile(mStepFile), mStepFile);
}
