/*
 * Checks where Vnx_Printf sends a message: to standard output while no sink is set, or to the sink
 * given to Set_Vnx_Printf. Standard output is captured by googletest around the calls, and
 * CountingSink records its calls and forwards the text to the captured log. The sink is global to
 * this copy of the library, so the fixture resets the counters before each test and removes the
 * sink after it.
 */
#include <string>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "vonex.h"

namespace
{

int g_SinkCalls = 0;
const char* g_SinkFormat = nullptr;

void CountingSink(const char* format, va_list args)
{
    g_SinkCalls++;
    // Keeps the pointer itself, so that a test can tell the caller's format from a copy.
    g_SinkFormat = format;
    CaptureLog(format, args);
}

class LogRouting : public testing::Test
{
protected:
    void SetUp() override
    {
        g_SinkCalls = 0;
        g_SinkFormat = nullptr;
        TakeLog();
    }
    void TearDown() override { Set_Vnx_Printf(nullptr); }
};

TEST_F(LogRouting, WithoutSinkFormatsToStandardOutput)
{
    testing::internal::CaptureStdout();
    Vnx_Printf("loaded %d of %s\n", 3, "modules");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loaded 3 of modules\n");
}

TEST_F(LogRouting, WithoutSinkLongMessagesAreCutTo4095Characters)
{
    std::string longText(5000, 'x');
    testing::internal::CaptureStdout();
    Vnx_Printf("%s", longText.c_str());
    // Of the 5000 characters the first 4095 are printed and the remaining 905 are dropped.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), longText.substr(0, 4095));
}

TEST_F(LogRouting, WithoutSinkTheMessageIsFormattedOnce)
{
    testing::internal::CaptureStdout();
    // The argument contains conversions of its own. Formatting the finished text a second time
    // would read them as "%d" and "%s" with no arguments behind them.
    Vnx_Printf("100%% of '%s'\n", "50%d%s");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100% of '50%d%s'\n");
}

TEST_F(LogRouting, SinkReceivesFormatAndArgumentsUncut)
{
    std::string longText(5000, 'x');
    static const char format[] = "%s|%d\n";
    Set_Vnx_Printf(CountingSink);
    testing::internal::CaptureStdout();
    Vnx_Printf(format, longText.c_str(), 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_SinkCalls, 1);
    // Both sides are pointers, so this compares addresses and not text: the sink must get the very
    // format that was passed in.
    EXPECT_EQ(g_SinkFormat, format);
    EXPECT_EQ(TakeLog(), longText + "|7\n");
}

TEST_F(LogRouting, NullFormatPrintsNothingAndSkipsTheSink)
{
    // Tried once without a sink and once with one, as each route has to stop at the null format.
    void (*print)(const char*, ...) = Vnx_Printf;
    testing::internal::CaptureStdout();
    print(nullptr);
    Set_Vnx_Printf(CountingSink);
    print(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_SinkCalls, 0);
}

TEST_F(LogRouting, NullSinkReturnsToStandardOutput)
{
    Set_Vnx_Printf(CountingSink);
    Vnx_Printf("to the sink\n");
    Set_Vnx_Printf(nullptr);
    testing::internal::CaptureStdout();
    Vnx_Printf("to stdout\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout\n");
    // Text captured before the sink was removed stays in the log until it is taken.
    EXPECT_EQ(TakeLog(), "to the sink\n");
}

TEST_F(LogRouting, FiniStubWritesToStandardOutputEvenWithASink)
{
    Set_Vnx_Printf(CountingSink);
    testing::internal::CaptureStdout();
    fini_stub();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fini_stub\n");
    EXPECT_EQ(g_SinkCalls, 0);
}

} // namespace
