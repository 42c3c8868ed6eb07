/*
 * Serves table requests from the client's own API list and counts what the server asks.
 */
#include "test_client.h"

#include <string.h>

CTestClient::CTestClient(const char* info) : mInfo(info)
{
}

bool CTestClient::RequestAPI(APIDescriptor_t* pAPI)
{
    mRequestCount++;
    if (mbRefuseRequests)
        return false;
    for (int i = 0; i < GetAPICount(); i++)
    {
        APIDescriptor_t* pProvided = GetAPIDescriptor(i);
        if (pProvided->mType != VNX_PROVIDE || !pProvided->mpTable || !CVonexServer::MatchAPI(pAPI, pProvided))
            continue;
        // The table begins with its size as an int; memcpy overwrites it, so it is saved and put
        // back.
        int size = *static_cast<int*>(pAPI->mpTable);
        memcpy(pAPI->mpTable, pProvided->mpTable, pAPI->mSize);
        *static_cast<int*>(pAPI->mpTable) = size;
        return true;
    }
    // Without a matching table the request still succeeds and copies nothing.
    return true;
}

bool CTestClient::OnActivate()
{
    mActivationAsked++;
    return mbAllowActivation;
}
