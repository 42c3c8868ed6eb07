// What the library says each of its log messages is, from the format it hands
// the sink: a host that shows only the failures reads no log text.

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "server_test.h"
#include "temp_dir.h"
#include "test_client.h"

namespace
{

// Collects the marked messages until TakeMarked empties it.
std::string g_Marked;

// Every message as the sink sees it, behind the kind of its format.
void MarkingSink(const char* format, va_list args)
{
    // Indexed by the value Vnx_LogKindOf returns, so the order here has to follow the values of
    // the kinds.
    static const char* const MARKS[] = {"[note]", "[failure]", "[detail]"};
    // A message gets one mark however many lines it has, which is why the dlerror line inside a
    // failure message carries none of its own.
    g_Marked += MARKS[Vnx_LogKindOf(format)];
    CaptureLog(format, args);
    // Takes the text that CaptureLog has just formatted, which also leaves the shared log empty
    // for the next message.
    g_Marked += TakeLog();
}

std::string TakeMarked(const std::string& path = "")
{
    std::string text;
    text.swap(g_Marked);
    text = MaskPointers(text);
    // An empty path skips the loop, since searching for an empty string would match at every
    // position. Each search resumes one character on, just behind the "F" put in.
    for (size_t at = path.empty() ? std::string::npos : text.find(path); at != std::string::npos;
         at = text.find(path, at + 1))
        text.replace(at, path.size(), "F");
    return text;
}

class LogKinds : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(mServer->Initialize(nullptr, MarkingSink));
        // Drops what Initialize logged, so that a test sees only its own messages.
        TakeMarked();
    }
    void TearDown() override
    {
        ServerTest::TearDown();
        // Comes after the base class's teardown, so that messages logged there do not reach the
        // next test.
        TakeMarked();
    }
    std::string Loaded(const std::string& path)
    {
        Load(path);
        return TakeMarked(path);
    }
};

TEST_F(LogKinds, TheLoadersReportsAreFailuresAndTheirDetailGoesWithThem)
{
    CTempDir dir;
    std::string fifo = dir.File("pipe.so");
    // A pipe exists under the name but is no regular file, and opening one for reading can block
    // until a writer appears. The expected text shows that it is turned down before that.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Loaded(fifo), "[failure]dlopen 'F' failed\n  dlerror: 'not a regular file'\n");
    EXPECT_EQ(Loaded(FixturePath("no_entry", "no_entry.so")),
              "[failure]dlsym 'Vonex_EnumerateInterfaces' failed on shared object 'F'\n"
              "  dlerror: 'F: undefined symbol: Vonex_EnumerateInterfaces'\n");
    EXPECT_EQ(Loaded(FixturePath("null_entry", "null_entry.so")),
              "[note]Enumerate interfaces on 'F'\n"
              "[failure]Enumerate interfaces on 'F' returned NULL, unloading.\n");
    EXPECT_EQ(Loaded(FixturePath("throw_entry", "throw_entry.so")),
              "[note]Enumerate interfaces on 'F'\n"
              "[failure]ERROR: the entry function of 'F' threw an exception: fixture throw_entry gives up\n"
              "[failure]Enumerate interfaces on 'F' returned NULL, unloading.\n");
}

TEST_F(LogKinds, AFailedResolutionListsWhatItLeftAsDetail)
{
    std::string path = FixturePath("wrong_size", "wrong_size.so");
    Load(path);
    CTestClient& host = Keep<CTestClient>("host");
    _FixtureTable& table = Keep<_FixtureTable>();
    host.AddAPI("fixture", "*", kTableSize, VNX_REQUIRE, &table);
    // Drops the lines of the loading and of AddAPI, so the expected text begins with Resolve.
    TakeMarked();
    EXPECT_FALSE(mServer->Resolve(&host));
    std::string size = std::to_string(kTableSize);
    // The provider is activated before the sizes are compared, so its note comes ahead of the
    // mismatch. The module's table is 8 bytes larger than the host's.
    EXPECT_EQ(TakeMarked(path),
              "[note]CVonexrServer::Resolve adding new client slot 'host'\n"
              "[note]'fixture wrong_size' activated\n"
              "[failure]ERROR: version mismatch for API 'fixture' '*' found in 'fixture wrong_size' (size " +
                  size + " != " + std::to_string(kTableSize + 8) +
                  ")\n"
                  "[detail]  the module and the server are incompatible\n"
                  "[failure]ERROR: CVonexServer::Resolve, failed to resolve\n"
                  "[detail]interface VNX_REQUIRE <ptr> 'fixture' '*'\n");
    // The failed resolution leaves both clients with the server. 'host' lives in this program and
    // has no shared object to close, hence the failure line; the fixture module is closed
    // normally.
    mServer->Shutdown();
    EXPECT_EQ(TakeMarked(path),
              "[note]Vonex server core is shutting down\n"
              "[note]WARNING: ShutdownClient attempted on an active module 'host'\n"
              "[failure]ERROR: no shared object handle for client 'host' in "
              "CVonexClientSlot::ReleaseSO\n"
              "[note]WARNING: ShutdownClient attempted on an active module 'fixture wrong_size'\n"
              "[note]dlclose 'fixture wrong_size'\n");
}

TEST_F(LogKinds, AConfigurationNotReadIsAFailure)
{
    CTempDir dir;
    std::string missing = dir.File("missing.xml");
    // A server of its own, because SetUp has already initialized mServer. Both lines reaching
    // MarkingSink show that the sink is in place before the file is read.
    CVonexServer server;
    EXPECT_FALSE(server.Initialize(missing.c_str(), MarkingSink));
    EXPECT_EQ(TakeMarked(missing),
              "[note]loading vonex XML config file 'F'\n"
              "[failure]'F' invalid/not found\n");
}

TEST(LogKind, ANullFormatIsANote)
{
    EXPECT_EQ(Vnx_LogKindOf(nullptr), VNX_LOG_NOTE);
}

} // namespace
