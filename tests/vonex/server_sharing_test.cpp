// Two servers in one process never drive the same module: a module file
// that another server holds is refused with one line and an event naming
// that server, whether the file is known by its inode or only the loader
// knows it by its name; it may be loaded once the other server lets it go.

#include <stdarg.h>
#include <stdio.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "read_file.h"
#include "server_test.h"
#include "temp_dir.h"

namespace
{

struct CHeldElsewhere
{
    std::string file;
    const CVonexServer* pOther;
    std::string otherFile;
};

class CSharingObserver : public CVonexObserver
{
public:
    void OnModuleHeldElsewhere(const char* file, const CVonexServer* pOther, const char* otherFile) override
    {
        mEvents.push_back(CHeldElsewhere{file, pOther, otherFile});
    }
    std::vector<CHeldElsewhere> mEvents;
};

std::string Refusal(const std::string& file, const CVonexServer* pOther, const std::string& otherFile)
{
    return Format("ERROR: module '%s' not loaded: already loaded by another server (%p) as '%s'\n", file.c_str(),
                  static_cast<const void*>(pOther), otherFile.c_str());
}

class ServerSharing : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        mOther.reset(new CVonexServer);
        mOther->SetObserver(&mObserver);
    }
    void TearDown() override
    {
        mOther->Shutdown();
        mOther.reset();
        ServerTest::TearDown();
    }
    void LoadInOther(const std::string& path)
    {
        Str soname(path.c_str());
        mOther->EnumerateInterfaces(soname);
    }

    std::unique_ptr<CVonexServer> mOther;
    CSharingObserver mObserver;
};

TEST_F(ServerSharing, TwoServersOverOneFolderLoadEachModuleOnce)
{
    std::string folder = FixturePath("provider");
    std::string module = FixturePath("provider", "provider.so");
    AddPath(folder);
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    TakeLog();
    mOther->AddSearchPath(folder.c_str());
    ASSERT_TRUE(mOther->Initialize(nullptr, CaptureLog));
    EXPECT_EQ(TakeLog(), "Vonex Scanning modules path: " + folder + "\nFound '" + module + "'\n" +
                             Refusal(module, mServer.get(), module));
    ASSERT_EQ(mObserver.mEvents.size(), 1u);
    EXPECT_EQ(mObserver.mEvents[0].file, module);
    EXPECT_EQ(mObserver.mEvents[0].pOther, mServer.get());
    EXPECT_EQ(mObserver.mEvents[0].otherFile, module);
    EXPECT_TRUE(mOther->GetClientSlots().empty());
    ASSERT_EQ(mServer->GetClientSlots().size(), 1u);

    Str reason;
    EXPECT_TRUE(mOther->RefusesModuleFile(module.c_str(), reason));
    EXPECT_EQ(std::string(reason), Format("already loaded by another server (%p) as '%s'",
                                          static_cast<const void*>(mServer.get()), module.c_str()));
    EXPECT_FALSE(mServer->RefusesModuleFile(FixturePath("twin_1", "twin_1.so").c_str(), reason));
}

TEST_F(ServerSharing, AFileLetGoByItsServerCanBeLoadedByAnother)
{
    std::string module = FixturePath("provider", "provider.so");
    ASSERT_TRUE(mOther->Initialize(nullptr, CaptureLog));
    Load(module);
    mServer->Shutdown();
    TakeLog();
    LoadInOther(module);
    EXPECT_EQ(MaskPointers(TakeLog()), "Enumerate interfaces on '" + module +
                                           "'\nAddAPI: VNX_PROVIDE <ptr> 'fixture' 'provider' from 'fixture "
                                           "provider', size " +
                                           std::to_string(kTableSize) + "\n");
    EXPECT_TRUE(mObserver.mEvents.empty());
    EXPECT_EQ(mOther->GetClientSlots().size(), 1u);
}

// A new file under the path the other server loaded: its inode is nobody's,
// but the loader hands back the module it holds under that name.
TEST_F(ServerSharing, ANewFileUnderTheOtherServersPathIsRefusedByItsHandle)
{
    CTempDir dir;
    std::string path = dir.Write("m.so", ReadFile(FixturePath("provider", "provider.so")));
    ASSERT_TRUE(mOther->Initialize(nullptr, CaptureLog));
    Load(path);
    std::string fresh = dir.Write("fresh.so", ReadFile(FixturePath("provider", "provider.so")));
    ASSERT_EQ(0, rename(fresh.c_str(), path.c_str()));
    TakeLog();
    LoadInOther(path);
    EXPECT_EQ(TakeLog(), Refusal(path, mServer.get(), path));
    ASSERT_EQ(mObserver.mEvents.size(), 1u);
    EXPECT_EQ(mObserver.mEvents[0].pOther, mServer.get());
    EXPECT_TRUE(mOther->GetClientSlots().empty());
}

// A sink that several threads may call at once.
std::mutex g_SinkLock;
std::string g_SinkText;

void LockedSink(const char* format, va_list args)
{
    char line[4096];
    vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> lock(g_SinkLock);
    g_SinkText += line;
}

// Each thread with a server of its own over the same folder: however the
// loads interleave, every module of the folder is in exactly one server.
TEST(ServerSharingThreads, ServersOnTwoThreadsNeverHoldTheSameModule)
{
    const int rounds = 20;
    for (int round = 0; round < rounds; round++)
    {
        CVonexServer servers[2];
        std::thread threads[2];
        for (int i = 0; i < 2; i++)
        {
            servers[i].AddSearchPath(FixturePath("chain").c_str());
            threads[i] = std::thread([&servers, i] { servers[i].Initialize(nullptr, LockedSink); });
        }
        for (std::thread& thread : threads)
            thread.join();
        std::vector<std::string> held;
        for (CVonexServer& server : servers)
            for (const CVonexClientSlot* pSlot : server.GetClientSlots())
                held.push_back(pSlot->mFileName.GetBuffer());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held,
                  (std::vector<std::string>{FixturePath("chain", "chain_a.so"), FixturePath("chain", "chain_b.so"),
                                            FixturePath("chain", "chain_c.so")}))
            << "round " << round;
        for (CVonexServer& server : servers)
            server.Shutdown();
    }
    Set_Vnx_Printf(nullptr);
    std::lock_guard<std::mutex> lock(g_SinkLock);
    EXPECT_EQ(g_SinkText.find("dlopen"), std::string::npos) << g_SinkText;
}

} // namespace
