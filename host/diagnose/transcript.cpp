#include "transcript.h"

#include "crashreport.h"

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

} // namespace

void CResolutionTranscript::OnRequestRefused(const APIDescriptor_t* pAPI, CVonexClient* pProvider)
{
    CRefusal refusal = {TextOf(pAPI->major_name), TextOf(pAPI->minor_name), TextOf(pProvider->GetInfo())};
    for (const CRefusal& seen : mRefusals)
        if (SameRefusal(seen, refusal))
            return;
    mRefusals.push_back(refusal);
}

void CResolutionTranscript::OnStepBegin(const CVonexStep& step)
{
    BeginModuleStep(step);
}

void CResolutionTranscript::OnStepEnd(EVonexStepKind)
{
    EndModuleStep();
}
