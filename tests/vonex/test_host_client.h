#ifndef TEST_HOST_CLIENT_H
#define TEST_HOST_CLIENT_H

#include "test_client.h"

// The host's own client in a typical run: compiled in, providing the host's
// tables (declared with AddAPI) and requiring every provided API of one
// family through the library's match manager, which it keeps for reading
// the tables it was given.
class CTestHostClient : public CTestClient
{
public:
    CTestHostClient(const char* info, const char* family, int tableSize);
    ~CTestHostClient() override;

    CVonexMatchManager* GetFamily() { return mpFamily; }

private:
    CVonexMatchManager* mpFamily;
};

#endif
