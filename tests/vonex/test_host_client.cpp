#include "test_host_client.h"

CTestFamilyManager::CTestFamilyManager(const char* major, int tableSize) : mTableSize(tableSize)
{
    SetMatchAPI(major, "*");
}

CTestFamilyManager::~CTestFamilyManager()
{
    for (Requirement& requirement : mRequirements)
    {
        delete[] static_cast<char*>(requirement.pRequire->mpTable);
        delete requirement.pRequire;
    }
}

APIDescriptor_t* CTestFamilyManager::BuildRequireAPI(APIDescriptor_t* pAPI)
{
    for (Requirement& requirement : mRequirements)
    {
        if (requirement.pProvided == pAPI)
            return requirement.pRequire->mbTableInitDone ? nullptr : requirement.pRequire;
    }
    APIDescriptor_t* pRequire = PrepareRequireAPI(pAPI);
    if (!pRequire)
        return nullptr;
    char* pTable = new char[mTableSize]();
    *reinterpret_cast<int*>(pTable) = mTableSize;
    pRequire->mpTable = pTable;
    pRequire->mSize = mTableSize;
    mRequirements.push_back({pAPI, pRequire});
    return pRequire;
}

CTestHostClient::CTestHostClient(const char* info, const char* family, int tableSize)
    : CTestClient(info), mpFamily(new CTestFamilyManager(family, tableSize))
{
    AddManager(mpFamily);
}

CTestHostClient::~CTestHostClient()
{
    mpFamily->DecRef();
}
