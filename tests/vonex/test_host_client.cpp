/*
 * Shares the match manager with the client, keeping the creator's reference until destruction.
 */
#include "test_host_client.h"

CTestHostClient::CTestHostClient(const char* info, const char* family, int tableSize)
    : CTestClient(info), mpFamily(new CVonexMatchManager(family, tableSize))
{
    AddManager(mpFamily);
}

CTestHostClient::~CTestHostClient()
{
    mpFamily->DecRef();
}
