/*
 * Gives each test a fresh server and, in TearDown, shuts it down before the log capture ends.
 */
#include "server_test.h"

#include <vector>

const char kFailed[] = "ERROR: CVonexServer::Resolve, failed to resolve\n";

const char* NameP()
{
    return "p";
}

std::string Ptr(const void* p)
{
    return Format("%p", p);
}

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
    // A writable, null-terminated copy, as the string's own text is const.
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
        // Also runs for tests that have already called Shutdown themselves.
        mServer->Shutdown();
        mServer.reset();
    }
    return TakeLog();
}
