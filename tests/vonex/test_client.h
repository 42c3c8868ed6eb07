#ifndef TEST_CLIENT_H
#define TEST_CLIENT_H

#include <string>

#include "vonex.h"

// A builtin client whose APIs the test declares with AddAPI. For each provided
// API given a table, RequestAPI copies that table into the requirer's (keeping
// the requirer's size); it counts the calls and can refuse them.
class CTestClient : public CVonexBuiltinClient
{
public:
    explicit CTestClient(const char* info);

    bool RequestAPI(APIDescriptor_t* pAPI) override;
    const char* GetInfo() override { return mInfo.c_str(); }
    const char* GetName() override { return mInfo.c_str(); }
    bool OnActivate() override;
    void EnumerateBuiltinInterfaces(CVonexServer* pServer) override { mpEnumeratedBy = pServer; }

    bool mbRefuseRequests = false;
    bool mbAllowActivation = true;
    int mRequestCount = 0;
    int mActivationAsked = 0;
    CVonexServer* mpEnumeratedBy = nullptr;

private:
    std::string mInfo;
};

// Gives the client a manager of this pattern and drops the creator's
// reference, so that the client holds the only one; returns the manager.
template <class Manager>
Manager* GiveManager(CVonexClient& client, Manager* pManager, const char* major, const char* minor)
{
    pManager->SetMatchAPI(major, minor);
    client.AddManager(pManager);
    pManager->DecRef();
    return pManager;
}

#endif
