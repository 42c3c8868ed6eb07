#ifndef TEST_HOST_CLIENT_H
#define TEST_HOST_CLIENT_H

#include <vector>

#include "test_client.h"

// Requires every provided API of one major name: one requirement, with a
// zeroed table of the given size, per provided API it is offered. It owns the
// requirements and their tables. A requirement already met is not offered
// again, so that a resolution never sees fresh requirements for the same API.
class CTestFamilyManager : public CVonexAPIManager
{
public:
    CTestFamilyManager(const char* major, int tableSize);
    ~CTestFamilyManager() override;

    APIDescriptor_t* BuildRequireAPI(APIDescriptor_t* pAPI) override;

    int GetRequirementCount() const { return (int)mRequirements.size(); }
    APIDescriptor_t* GetRequirement(int i) const { return mRequirements[i].pRequire; }

private:
    struct Requirement
    {
        APIDescriptor_t* pProvided;
        APIDescriptor_t* pRequire;
    };

    int mTableSize;
    std::vector<Requirement> mRequirements;
};

// The host's own client in a typical run: compiled in, providing the host's
// tables (declared with AddAPI) and requiring one family of APIs through its
// family manager, which it keeps for reading the tables it was given.
class CTestHostClient : public CTestClient
{
public:
    CTestHostClient(const char* info, const char* family, int tableSize);
    ~CTestHostClient() override;

    CTestFamilyManager* GetFamily() { return mpFamily; }

private:
    CTestFamilyManager* mpFamily;
};

#endif
