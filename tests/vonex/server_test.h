#ifndef SERVER_TEST_H
#define SERVER_TEST_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixture_api.h"
#include "log_capture.h"
#include "vonex.h"

// The size of the fixtures' table, with which the tests declare their APIs.
const int kTableSize = sizeof(_FixtureTable);

// The line a failed resolution begins with.
extern const char kFailed[];

// The name function that the tests' provider "p" hands out in its table.
const char* NameP();

// An address as the server's messages print it.
std::string Ptr(const void* p);

// A server per test, with the capturing sink installed in the host's copy of
// the library. The server is shut down and destroyed before the sink goes.
class ServerTest : public LogTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void AddPath(const std::string& path);
    void Load(const std::string& path);
    // Shuts down and destroys the server now, returning what that logged.
    std::string DestroyServer();
    // A new object that lives as long as the test fixture: clients borrowed by
    // the server must outlive its shutdown in TearDown.
    template <class T, class... Args> T& Keep(Args&&... args)
    {
        std::shared_ptr<T> object = std::make_shared<T>(std::forward<Args>(args)...);
        mKept.push_back(object);
        return *object;
    }

    std::unique_ptr<CVonexServer> mServer;

private:
    std::vector<std::shared_ptr<void>> mKept;
};

#endif
