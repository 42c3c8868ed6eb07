// The dynamic loader's close failing, injected at link time: this program is
// linked with --wrap=dlclose and --wrap=dlerror. The real close still runs,
// so nothing stays loaded.
#include <string>

#include <gtest/gtest.h>

#include "server_test.h"

// With --wrap the linker sends calls of dlclose to __wrap_dlclose and binds __real_dlclose to the
// loader's own function, so these names have to keep that exact spelling.
extern "C" int __real_dlclose(void* handle);
extern "C" char* __real_dlerror();

namespace
{

bool g_FailClose = false;
const char* g_InjectedError = nullptr;
// Set by an injected close failure and cleared when its text is read, so that only the dlerror
// call after such a failure gets the injected text.
bool g_ErrorPending = false;

} // namespace

extern "C" int __wrap_dlclose(void* handle)
{
    // The real close runs before the flag is looked at, so the module is unloaded even when a
    // failure is reported. The IsLoaded checks below depend on that.
    int result = __real_dlclose(handle);
    if (!g_FailClose)
        return result;
    g_ErrorPending = true;
    return 1;
}

extern "C" char* __wrap_dlerror()
{
    if (!g_ErrorPending)
        return __real_dlerror();
    // As with the real dlerror, an error is handed out once; the next call goes to the loader
    // again.
    g_ErrorPending = false;
    return const_cast<char*>(g_InjectedError);
}

namespace
{

// error is what dlerror returns and shown is what the log must print for it. They differ for a
// null text, which is logged as 'Unknown'.
struct FailureCase
{
    const char* title;
    const char* error; // null: the loader gives no text
    const char* shown;
};

// Names a case in test listings instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.title;
}

class DlcloseFailure : public ServerTest, public testing::WithParamInterface<FailureCase>
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        mServer->Initialize(nullptr, CaptureLog);
        g_InjectedError = GetParam().error;
        g_FailClose = true;
    }
    void TearDown() override
    {
        // The injection ends before the base class tears down, so closes made from there on report
        // their real result.
        g_FailClose = false;
        g_ErrorPending = false;
        ServerTest::TearDown();
    }
    std::string Failed() { return std::string("  dlclose failed: dlerror: '") + GetParam().shown + "'\n"; }
};

TEST_P(DlcloseFailure, AfterAModuleReturnedNoClient)
{
    std::string path = FixturePath("null_entry", "null_entry.so");
    Load(path);
    EXPECT_EQ(TakeLog(), "Enumerate interfaces on '" + path + "'\nEnumerate interfaces on '" + path +
                             "' returned NULL, unloading.\n" + Failed());
    EXPECT_FALSE(IsLoaded(path));
}

TEST_P(DlcloseFailure, AfterTheEntryFunctionWasNotFound)
{
    std::string path = FixturePath("no_entry", "no_entry.so");
    Load(path);
    // The first dlerror text here is the loader's own, since no close has failed yet when dlsym
    // does. The injected one follows from the unloading.
    EXPECT_EQ(TakeLog(), "dlsym 'Vonex_EnumerateInterfaces' failed on shared object '" + path + "'\n  dlerror: '" +
                             path + ": undefined symbol: Vonex_EnumerateInterfaces'\n" + Failed());
    EXPECT_FALSE(IsLoaded(path));
}

TEST_P(DlcloseFailure, WhenAModuleIsReleased)
{
    std::string path = FixturePath("provider", "provider.so");
    Load(path);
    // Drops the lines of the loading, so that the comparison below starts with the shutdown.
    TakeLog();
    mServer->Shutdown();
    EXPECT_EQ(TakeLog(), "Vonex server core is shutting down\ndlclose 'fixture provider'\n" + Failed());
    EXPECT_FALSE(IsLoaded(path));
}

INSTANTIATE_TEST_SUITE_P(Errors, DlcloseFailure,
                         testing::Values(FailureCase{"WithText", "injected close failure", "injected close failure"},
                                         FailureCase{"WithoutText", nullptr, "Unknown"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.title); });

} // namespace
