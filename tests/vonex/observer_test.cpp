// The server's typed events: each one in its place among the log lines, which
// stay as they were, so that a host needs to read no log text.

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "server_test.h"
#include "temp_dir.h"
#include "test_client.h"

namespace
{

// Observer calls are written as "@ " lines into the same text as the server's log, and whole
// transcripts are compared, so an event that is missing, extra or out of place fails a test.
// CRecorder drains the pending log before it adds an event, which keeps the two in their true
// order. The Observed fixture attaches the recorder, initializes the server and drops what that
// produced; each test then loads, resolves or shuts down and takes the transcript. The last test
// removes the event lines again and compares the rest with the log of a server that has no
// observer.
const char* const REFUSALS[] = {"not-regular", "truncated", "already-loaded", "untrusted", "dlopen", "no-entry"};
// Indexed by the value of EVonexStepKind, as REFUSALS is by EVonexRefusal, with no range check.
// The words must keep the order of the enumerators, and a new enumerator needs a word here.
const char* const STEPS[] = {"load", "entry", "request", "unload"};

// Building a std::string from a null pointer is undefined, so null gets a text of its own. It
// stays distinct from an empty name: a request step shows "(null)" as its file, while the unload
// step of the builtin provider shows nothing between two spaces.
std::string Text(const char* text)
{
    return text ? text : "(null)";
}

// A load step has no client yet, since the entry function that returns one has not run; it shows
// "(none)".
std::string Info(CVonexClient* pClient)
{
    return pClient ? pClient->GetInfo() : "(none)";
}

// Joins the two names of a descriptor, so "fixture" and "one" become "fixture/one".
std::string Api(const APIDescriptor_t* pAPI)
{
    return pAPI ? std::string(pAPI->major_name) + "/" + pAPI->minor_name : "(none)";
}

// Writes every event as a line of the same transcript as the log, each after
// the log lines that came before it.
class CRecorder : public CVonexObserver
{
public:
    void OnStepBegin(const CVonexStep& step) override { Event("begin " + Step(step)); }
    // The end carries the kind alone, so a transcript pairs it with its begin by kind and
    // position.
    void OnStepEnd(EVonexStepKind kind) override { Event(std::string("end ") + STEPS[kind]); }
    void OnModuleRefused(const char* file, EVonexRefusal reason, const char* detail) override
    {
        // The file and the detail are joined directly, without Text, so both have to be non-null
        // here.
        Event(std::string("refused ") + REFUSALS[reason] + " " + file + " [" + detail + "]");
    }
    void OnModuleLoaded(const char* file, CVonexClient* pClient) override
    {
        Event(std::string("loaded ") + file + " " + Info(pClient));
    }
    void OnEntryFailed(const char* file, bool threw, const char* what) override
    {
        // A module that throws is told twice: first with the exception's text, then as a null
        // entry whose text is "(null)", because no client came back in either case.
        Event(std::string(threw ? "entry threw " : "entry null ") + file + " " + Text(what));
    }
    void OnSizeMismatch(const APIDescriptor_t* pAPI, CVonexClient* pProvider, int required, int provided) override
    {
        // The required size stands first: a host that wants SIZE bytes from a provider of 4 gives
        // "SIZE!=4".
        Event("size " + Api(pAPI) + " " + Info(pProvider) + " " + std::to_string(required) + "!=" +
              std::to_string(provided));
    }
    void OnMissingTable(const APIDescriptor_t* pAPI, CVonexClient* pProvider) override
    {
        Event("no table " + Api(pAPI) + " " + Info(pProvider));
    }
    void OnRequestRefused(const APIDescriptor_t* pAPI, CVonexClient* pProvider) override
    {
        Event("request refused " + Api(pAPI) + " " + Info(pProvider));
    }
    void OnRequirementUnmet(const APIDescriptor_t* pAPI) override { Event("unmet " + Api(pAPI)); }
    void OnModuleUnused(CVonexClient* pClient) override { Event("unused " + Info(pClient)); }
    void OnClientShutDown(CVonexClient* pClient, const char* file) override
    {
        // The brackets make an empty file visible: the builtin provider ends as "[]", the
        // resolving host as "[local client]".
        Event("shut down " + Info(pClient) + " [" + file + "]");
    }
    void OnDescriptorKept(CVonexClient* pClient, const APIDescriptor_t* pAPI) override
    {
        // The count is read during the call, so the line shows its value at that moment, not at
        // the end of the shutdown.
        Event("kept " + Info(pClient) + " " + Api(pAPI) + " " + std::to_string(pAPI->mRefCount));
    }

    // The transcript so far, the last log lines included.
    std::string Take()
    {
        // An empty event adds no line of its own but still drains the log, which brings in the
        // lines written after the last event.
        Event("");
        std::string text;
        // Swapping leaves mText empty, so each transcript starts where the one before it ended.
        text.swap(mText);
        // Addresses differ from run to run, so they are masked once over the whole text.
        return MaskPointers(text);
    }

private:
    // All four fields are written even when they are null, so a load reads "load F (none) (none)"
    // and a missing value cannot be mistaken for another one.
    static std::string Step(const CVonexStep& step)
    {
        return std::string(STEPS[step.kind]) + " " + Text(step.file) + " " + Info(step.pClient) + " " + Api(step.pAPI);
    }
    void Event(const std::string& line)
    {
        // Has to come before the event's own line: what is in the log now was written before the
        // event. Draining it also keeps a line from being added twice.
        mText += TakeLog();
        if (!line.empty())
            mText += "@ " + line + "\n";
    }

    std::string mText;
};

// The expected text with SIZE standing for the fixtures' table size.
std::string WithTableSize(std::string text)
{
    // The search starts again from the front after each replacement and still ends, because the
    // digits put in never contain "SIZE". The 4 is the length of that word.
    for (size_t at = text.find("SIZE"); at != std::string::npos; at = text.find("SIZE"))
        text.replace(at, 4, std::to_string(kTableSize));
    return text;
}

class Observed : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Attached before Initialize, so the recorder also receives what the start tells; the Take
        // below then drops it together with the start's log lines.
        mServer->SetObserver(&mRecorder);
        ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
        mRecorder.Take();
    }
    // What a module file's load told, its path written as "F".
    std::string Loaded(const std::string& path)
    {
        Load(path);
        return Masked(mRecorder.Take(), path);
    }
    static std::string Masked(std::string text, const std::string& path)
    {
        // Going on at the next character steps over the "F" just written, so the replacement is
        // never searched again.
        for (size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + 1))
            text.replace(at, path.size(), "F");
        return text;
    }

    // The server is given its address, so it must stay in place for as long as the server can
    // report to it.
    CRecorder mRecorder;
};

struct CLoadCase
{
    // Used three times: as the fixture's folder, as its file name with ".so" added, and as the
    // name of the generated test.
    const char* module;
    // Written with "F" for the path, "SIZE" for the table size and "<ptr>" for an address.
    const char* transcript;
};

void PrintTo(const CLoadCase& c, std::ostream* os)
{
    *os << c.module;
}

class ObservedLoad : public Observed, public testing::WithParamInterface<CLoadCase>
{
};

TEST_P(ObservedLoad, TellsEachStepAndTheOutcome)
{
    std::string path = FixturePath(GetParam().module, std::string(GetParam().module) + ".so");
    EXPECT_EQ(Loaded(path), WithTableSize(GetParam().transcript));
}

// The load step ends before its outcome is told, and only a module with an entry function gets an
// entry step. In throw_entry the exception is told inside that step and the null result after it.
// The three failing modules finish with an unload step, since the loader had already mapped them,
// while provider finishes with "loaded".
INSTANTIATE_TEST_SUITE_P(
    Modules, ObservedLoad,
    testing::Values(CLoadCase{"provider", "@ begin load F (none) (none)\n"
                                          "@ end load\n"
                                          "Enumerate interfaces on 'F'\n"
                                          "@ begin entry F (none) (none)\n"
                                          "AddAPI: VNX_PROVIDE <ptr> 'fixture' 'provider' from 'fixture "
                                          "provider', size SIZE\n"
                                          "@ end entry\n"
                                          "@ loaded F fixture provider\n"},
                    CLoadCase{"no_entry", "@ begin load F (none) (none)\n"
                                          "@ end load\n"
                                          "dlsym 'Vonex_EnumerateInterfaces' failed on shared object 'F'\n"
                                          "  dlerror: 'F: undefined symbol: Vonex_EnumerateInterfaces'\n"
                                          "@ refused no-entry F [F: undefined symbol: Vonex_EnumerateInterfaces]\n"
                                          "@ begin unload F (none) (none)\n"
                                          "@ end unload\n"},
                    CLoadCase{"null_entry", "@ begin load F (none) (none)\n"
                                            "@ end load\n"
                                            "Enumerate interfaces on 'F'\n"
                                            "@ begin entry F (none) (none)\n"
                                            "@ end entry\n"
                                            "Enumerate interfaces on 'F' returned NULL, unloading.\n"
                                            "@ entry null F (null)\n"
                                            "@ begin unload F (none) (none)\n"
                                            "@ end unload\n"},
                    CLoadCase{"throw_entry", "@ begin load F (none) (none)\n"
                                             "@ end load\n"
                                             "Enumerate interfaces on 'F'\n"
                                             "@ begin entry F (none) (none)\n"
                                             "ERROR: the entry function of 'F' threw an exception: fixture "
                                             "throw_entry gives up\n"
                                             "@ entry threw F fixture throw_entry gives up\n"
                                             "@ end entry\n"
                                             "Enumerate interfaces on 'F' returned NULL, unloading.\n"
                                             "@ entry null F (null)\n"
                                             "@ begin unload F (none) (none)\n"
                                             "@ end unload\n"}),
    [](const testing::TestParamInfo<CLoadCase>& info) { return std::string(info.param.module); });

// The pipe, the folder, the cut file and the second load of one path show no load step, which
// proves that they were turned away before the loader was called.
TEST_F(Observed, FilesRefusedBeforeTheLoaderAreToldWithTheirReason)
{
    CTempDir dir;
    std::string provider = FixturePath("provider", "provider.so");
    std::string fifo = dir.File("pipe.so");
    // Opening a pipe for reading normally blocks until a writer comes, so a server that did so
    // before checking the kind of file would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string missing = dir.File("missing.so");
    std::ifstream in(provider, std::ios::binary);
    // Only the first 64 bytes are kept, so the program headers that they announce lie past the end
    // of the file.
    std::string header(64, '\0');
    in.read(&header[0], header.size());
    std::string cut = dir.Write("cut.so", header);

    EXPECT_EQ(Loaded(fifo), "dlopen 'F' failed\n  dlerror: 'not a regular file'\n"
                            "@ refused not-regular F [not a regular file]\n");
    EXPECT_EQ(Loaded(dir.Path()), "dlopen 'F' failed\n  dlerror: 'not a regular file'\n"
                                  "@ refused not-regular F [not a regular file]\n");
    EXPECT_EQ(Loaded(cut), "dlopen 'F' failed\n  dlerror: 'truncated: program headers past the end of the file'\n"
                           "@ refused truncated F [truncated: program headers past the end of the file]\n");
    // A missing file does get a load step: it is left to the loader, whose own message becomes the
    // detail of the refusal.
    EXPECT_EQ(Loaded(missing), "@ begin load F (none) (none)\n@ end load\n"
                               "dlopen 'F' failed\n  dlerror: 'F: cannot open shared object file: No such file or "
                               "directory'\n"
                               "@ refused dlopen F [F: cannot open shared object file: No such file or directory]\n");
    // The first load has to succeed and its transcript is dropped, so that the second one shows
    // the refusal alone.
    Load(provider);
    mRecorder.Take();
    EXPECT_EQ(Loaded(provider), "dlopen 'F' failed\n  dlerror: 'already loaded as 'F''\n"
                                "@ refused already-loaded F [already loaded as 'F']\n");
}

// A resolution with a host client requiring "fixture" from builtin providers
// shaped by the case.
struct CResolveCase
{
    const char* name;
    // Makes the provider fail the request, which is the only failure that happens inside a request
    // step.
    bool refuse;
    // Compared with the kTableSize that the host requires; the size case offers 4.
    int providedSize;
    // Takes the host's table away, leaving the provider nothing to fill.
    bool dropTable;
    const char* transcript;
};

void PrintTo(const CResolveCase& c, std::ostream* os)
{
    *os << c.name;
}

class ObservedResolve : public Observed, public testing::WithParamInterface<CResolveCase>
{
};

TEST_P(ObservedResolve, TellsTheRequestAndWhyItFailed)
{
    const CResolveCase& c = GetParam();
    CTestClient& provider = Keep<CTestClient>("p");
    provider.mbRefuseRequests = c.refuse;
    // The provider has no table of its own: a request makes it fill the host's.
    provider.AddAPI("fixture", "one", c.providedSize, VNX_PROVIDE, nullptr);
    mServer->EnumerateBuiltinModule(&provider);
    CTestClient& host = Keep<CTestClient>("host");
    _FixtureTable& table = Keep<_FixtureTable>();
    host.AddAPI("fixture", "one", kTableSize, VNX_REQUIRE, &table);
    // Cleared through the descriptor after AddAPI, so the requirement is registered like the
    // others and only its table is gone.
    if (c.dropTable)
        host.GetAPIDescriptor(0)->mpTable = nullptr;
    mRecorder.Take();
    // The result is not checked, since the cases differ in it; a failed resolution shows as
    // "unmet" in the transcript.
    mServer->Resolve(&host);
    EXPECT_EQ(mRecorder.Take(), WithTableSize(c.transcript));
}

// A wrong size and a missing table are found before the request begins, so those cases have no
// request step. Each failing case tells its cause first and then the unmet requirement once.
INSTANTIATE_TEST_SUITE_P(
    Requests, ObservedResolve,
    testing::Values(CResolveCase{"served", false, kTableSize, false,
                                 "CVonexrServer::Resolve adding new client slot 'host'\n"
                                 "'p' activated\n"
                                 "@ begin request (null) p fixture/one\n"
                                 "RequestAPI 'fixture' 'one' from 'p' for API <ptr>\n"
                                 "@ end request\n"},
                    CResolveCase{"refused", true, kTableSize, false,
                                 "CVonexrServer::Resolve adding new client slot 'host'\n"
                                 "'p' activated\n"
                                 "@ begin request (null) p fixture/one\n"
                                 "RequestAPI 'fixture' 'one' from 'p' for API <ptr>\n"
                                 "ERROR: RequestAPI failed\n"
                                 "@ request refused fixture/one p\n"
                                 "@ end request\n"
                                 "ERROR: CVonexServer::Resolve, failed to resolve\n"
                                 "@ unmet fixture/one\n"
                                 "interface VNX_REQUIRE <ptr> 'fixture' 'one'\n"},
                    CResolveCase{"size", false, 4, false,
                                 "CVonexrServer::Resolve adding new client slot 'host'\n"
                                 "'p' activated\n"
                                 "ERROR: version mismatch for API 'fixture' 'one' found in 'p' (size SIZE != 4)\n"
                                 "  the module and the server are incompatible\n"
                                 "@ size fixture/one p SIZE!=4\n"
                                 "ERROR: CVonexServer::Resolve, failed to resolve\n"
                                 "@ unmet fixture/one\n"
                                 "interface VNX_REQUIRE <ptr> 'fixture' 'one'\n"},
                    CResolveCase{"no_table", false, kTableSize, true,
                                 "CVonexrServer::Resolve adding new client slot 'host'\n"
                                 "'p' activated\n"
                                 "ERROR: no function table for API 'fixture' 'one' to be filled by 'p'\n"
                                 "@ no table fixture/one p\n"
                                 "ERROR: CVonexServer::Resolve, failed to resolve\n"
                                 "@ unmet fixture/one\n"
                                 "interface VNX_REQUIRE <ptr> 'fixture' 'one'\n"}),
    [](const testing::TestParamInfo<CResolveCase>& info) { return std::string(info.param.name); });

TEST_F(Observed, UnusedModulesAndShutdownTellEachClientGoing)
{
    std::string path = FixturePath("unused", "unused.so");
    Load(path);
    CTestClient& host = Keep<CTestClient>("host");
    mRecorder.Take();
    // The host requires nothing, so no one needs the module and the resolution succeeds while
    // unloading it. The events that name the client come before the dlclose line, while its
    // GetInfo can still be called.
    EXPECT_TRUE(mServer->Resolve(&host));
    EXPECT_EQ(Masked(mRecorder.Take(), path), "CVonexrServer::Resolve adding new client slot 'host'\n"
                                              "Unloading an unused module: 'fixture unused'\n"
                                              "@ unused fixture unused\n"
                                              "@ shut down fixture unused [F]\n"
                                              "@ begin unload F fixture unused (none)\n"
                                              "dlclose 'fixture unused'\n"
                                              "@ end unload\n");
    // Only the host is left by now. It came from no shared object, so its unload step holds an
    // error line instead of a dlclose.
    mServer->Shutdown();
    EXPECT_EQ(mRecorder.Take(), "Vonex server core is shutting down\n"
                                "WARNING: ShutdownClient attempted on an active module 'host'\n"
                                "@ shut down host [local client]\n"
                                "@ begin unload local client host (none)\n"
                                "ERROR: no shared object handle for client 'host' in CVonexClientSlot::ReleaseSO\n"
                                "@ end unload\n");
}

// Shutdown never counts a served provider's descriptor down: the provider
// keeps it, and only a client shut down by Shutdown tells so.
TEST_F(Observed, ShutdownTellsEachDescriptorAProviderKeeps)
{
    CTestClient& provider = Keep<CTestClient>("p");
    provider.AddAPI("fixture", "one", kTableSize, VNX_PROVIDE, nullptr);
    // Never requested, so its count stays zero and the shutdown has no line for it; only "one",
    // which the host was served, is told as kept with a count of 1.
    provider.AddAPI("fixture", "two", kTableSize, VNX_PROVIDE, nullptr);
    mServer->EnumerateBuiltinModule(&provider);
    CTestClient& host = Keep<CTestClient>("host");
    _FixtureTable& table = Keep<_FixtureTable>();
    host.AddAPI("fixture", "one", kTableSize, VNX_REQUIRE, &table);
    ASSERT_TRUE(mServer->Resolve(&host));
    mRecorder.Take();
    mServer->Shutdown();
    EXPECT_EQ(mRecorder.Take(),
              "Vonex server core is shutting down\n"
              "@ kept p fixture/one 1\n"
              "WARNING: ~CVonexClient 'p' has non-zero ref count for interface 'fixture' 'one'\n"
              "WARNING: ShutdownClient attempted on an active module 'host'\n"
              "@ shut down host [local client]\n"
              "@ begin unload local client host (none)\n"
              "ERROR: no shared object handle for client 'host' in CVonexClientSlot::ReleaseSO\n"
              "@ end unload\n"
              "WARNING: ShutdownClient attempted on an active module 'p'\n"
              "@ shut down p []\n"
              "@ begin unload  p (none)\n"
              "@ end unload\n");
}

TEST_F(Observed, WithoutAnObserverTheLogIsTheSame)
{
    std::string path = FixturePath("null_entry", "null_entry.so");
    Load(path);
    std::string observed = mRecorder.Take();
    // The recorder is detached before the server goes, so the shutdown adds nothing to it, and the
    // new server never gets an observer.
    mServer->SetObserver(nullptr);
    DestroyServer();
    mServer.reset(new CVonexServer);
    // The log is not drained between this and the comparison, so a line written by this Initialize
    // would fail the test.
    ASSERT_TRUE(mServer->Initialize(nullptr, CaptureLog));
    Load(path);
    std::string plain = MaskPointers(TakeLog());
    std::string withoutEvents;
    // Walks the transcript line by line and relies on each line ending in a newline: without one,
    // end would be npos and end + 1 would wrap to 0, starting over.
    for (size_t at = 0, end; at < observed.size(); at = end + 1)
    {
        end = observed.find('\n', at);
        if (observed.compare(at, 2, "@ ") != 0)
            withoutEvents += observed.substr(at, end + 1 - at);
    }
    EXPECT_EQ(plain, withoutEvents);
    // The log was drained just above, so anything found here could only be an event sent to the
    // detached recorder.
    EXPECT_EQ(mRecorder.Take(), "");
}

} // namespace
