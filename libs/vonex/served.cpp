#include "served.h"

#include <string.h>

#include <unordered_set>

#include "table_origin.h"

namespace
{

// A provided API that may have filled a requirement, with its slot.
struct CProvided
{
    const CVonexClientSlot* pSlot;
    APIDescriptor_t* pAPI;
};

// Calls visit with each met requirement of pClient: its own, then its list
// managers', then its match managers'.
template <class Visit>
void EachMetRequirement(CVonexClient* pClient, Visit visit)
{
    int count = pClient->GetAPICount();
    for (int i = 0; i < count; i++)
    {
        APIDescriptor_t* pAPI = pClient->GetAPIDescriptor(i);
        if (pAPI->mType == VNX_REQUIRE && pAPI->mbTableInitDone)
            visit(pAPI);
    }
    int listCount = pClient->GetManagerListCount();
    for (int i = 0; i < listCount; i++)
    {
        CVonexAPIManager* pManager = pClient->GetManagerList(i);
        for (int j = 0; j < pManager->GetAPICount(); j++)
        {
            if (pManager->GetAPI(j)->mbTableInitDone)
                visit(pManager->GetAPI(j));
        }
    }
    int matchCount = pClient->GetManagerMatchCount();
    for (int i = 0; i < matchCount; i++)
    {
        CVonexMatchManager* pManager = dynamic_cast<CVonexMatchManager*>(pClient->GetManagerMatch(i));
        for (int j = 0; pManager && j < pManager->GetRequirementCount(); j++)
        {
            if (pManager->GetRequirement(j)->mbTableInitDone)
                visit(pManager->GetRequirement(j));
        }
    }
}

bool HasMajor(const std::vector<const char*>& majors, const char* major)
{
    for (const char* known : majors)
    {
        if (strcmp(known, major) == 0)
            return true;
    }
    return false;
}

const CProvided* ProviderOf(APIDescriptor_t* pRequire, const std::vector<CProvided>& provided)
{
    std::vector<const CProvided*> matching;
    for (const CProvided& candidate : provided)
    {
        if (candidate.pAPI->mSize == pRequire->mSize && CVonexServer::MatchAPI(pRequire, candidate.pAPI))
            matching.push_back(&candidate);
    }
    if (matching.size() > 1)
    {
        // The one searched first need not be the one that filled the table:
        // it may have come, or become active, only since.
        for (const CProvided* pCandidate : matching)
        {
            if (Vnx_TableHoldsAddressOf(pRequire, pCandidate->pSlot->mpDLL))
                return pCandidate;
        }
    }
    return matching.empty() ? nullptr : matching.front();
}

} // namespace

std::vector<CVnxServed> Vnx_FindServed(std::list<CVonexClientSlot>& slots, CVonexClient* pClient)
{
    // What pClient may have filled has the major name of one of its provided
    // APIs; what it was given, that of one of its requirements.
    std::vector<const char*> provides;
    for (int i = 0; i < pClient->GetAPICount(); i++)
    {
        if (pClient->GetAPIDescriptor(i)->mType == VNX_PROVIDE)
            provides.push_back(pClient->GetAPIDescriptor(i)->major_name);
    }
    std::vector<const char*> majors = provides;
    EachMetRequirement(pClient, [&majors](APIDescriptor_t* pRequire) { majors.push_back(pRequire->major_name); });
    std::vector<CVnxServed> served;
    if (majors.empty())
        return served;
    std::vector<CProvided> provided;
    for (const CVonexClientSlot& slot : slots)
    {
        CVonexClient* pProvider = slot.mpClient;
        if (!pProvider->IsActive())
            continue;
        for (int i = 0; i < pProvider->GetAPICount(); i++)
        {
            APIDescriptor_t* pAPI = pProvider->GetAPIDescriptor(i);
            if (pAPI->mType == VNX_PROVIDE && pAPI->mRefCount > 0 && HasMajor(majors, pAPI->major_name))
                provided.push_back({&slot, pAPI});
        }
    }
    // A client with several slots is walked once.
    std::unordered_set<CVonexClient*> walked;
    for (const CVonexClientSlot& slot : slots)
    {
        CVonexClient* pRequirer = slot.mpClient;
        if (!walked.insert(pRequirer).second)
            continue;
        EachMetRequirement(pRequirer, [&](APIDescriptor_t* pRequire) {
            if (pRequirer != pClient && !HasMajor(provides, pRequire->major_name))
                return;
            const CProvided* pFrom = ProviderOf(pRequire, provided);
            if (pFrom && (pRequirer == pClient || pFrom->pSlot->mpClient == pClient))
                served.push_back({pRequire, pRequirer, pFrom->pAPI, pFrom->pSlot->mpClient});
        });
    }
    return served;
}
