#include <string.h>

#include <algorithm>

#include "internal.h"

CVonexMatchManager::CVonexMatchManager(const char* major, int tableSize) : mTableSize(tableSize)
{
    SetMatchAPI(major, "*");
}

CVonexMatchManager::~CVonexMatchManager()
{
    for (CRequirement& requirement : mRequirements)
    {
        // Allocated as a char array in BuildRequireAPI, so released as one; the providers are not
        // owned here.
        delete[] static_cast<char*>(requirement.pRequire->mpTable);
        delete requirement.pRequire;
    }
}

void CVonexMatchManager::ForgetProvider(const APIDescriptor_t* pProvider)
{
    for (CRequirement& requirement : mRequirements)
        if (requirement.pProvider == pProvider)
            requirement.pProvider = nullptr;
}

APIDescriptor_t* CVonexMatchManager::BuildRequireAPI(APIDescriptor_t* pAPI)
{
    // A known provider gets its existing requirement until that table is filled, then null.
    for (CRequirement& requirement : mRequirements)
        if (requirement.pProvider == pAPI)
            return requirement.pRequire->mbTableInitDone ? nullptr : requirement.pRequire;
    APIDescriptor_t* pRequire = PrepareRequireAPI(pAPI);
    if (!pRequire)
        return nullptr;
    // The table always has room for its size field, whatever size was asked.
    char* pTable = new char[std::max(mTableSize, (int)sizeof(int))]();
    memcpy(pTable, &mTableSize, sizeof mTableSize);
    pRequire->mpTable = pTable;
    pRequire->mSize = mTableSize;
    mRequirements.push_back({pAPI, pRequire});
    return pRequire;
}
