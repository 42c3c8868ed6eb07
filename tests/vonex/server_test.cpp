#include "server_test.h"

#include <vector>

void ServerTest::SetUp()
{
    LogTest::SetUp();
    mServer.reset(new CVonexServer);
}

void ServerTest::TearDown()
{
    DestroyServer();
    LogTest::TearDown();
}

void ServerTest::AddPath(const std::string& path)
{
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    mServer->AddSearchPath(copy.data());
}

void ServerTest::Load(const std::string& path)
{
    Str soname;
    soname = path.c_str();
    mServer->EnumerateInterfaces(soname);
}

std::string ServerTest::DestroyServer()
{
    if (mServer)
    {
        mServer->Shutdown();
        mServer.reset();
    }
    return TakeLog();
}
