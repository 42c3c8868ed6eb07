/*
 * Checks that text bound for a terminal has its control characters turned into visible escapes,
 * while text for a file stays byte for byte as it was. One table serves both: a pseudo-terminal
 * gets the shown column and a temporary file the original text.
 */
#include "services/terminaltext.h"

#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{

struct CEscapeCase
{
    const char* name;
    std::string text;
    std::string shown;
};

// The bytes 0x80 to 0x9f are controls alone but valid as continuations in a well-formed UTF-8
// sequence, so only broken sequences have them escaped. The "2" is written \x32 because a hex
// escape would swallow a plain digit after it.
const CEscapeCase ESCAPE_CASES[] = {
    {"Plain", "plain text", "plain text"},
    {"LineEndAndTab", "a\tb\n", "a\tb\n"},
    {"Escape", "\x1b[31mred", "\\x1b[31mred"},
    {"Delete", "\x7f", "\\x7f"},
    {"C1InUtf8", "\xc2\x9b\x32J", "\\u009b2J"},
    {"RawC1", "\x9b\x32J", "\\x9b2J"},
    {"RawC1AtTheEnd", "a\x80", "a\\x80"},
    {"TwoByteLetter", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"NoBreakSpace", "\xc2\xa0", "\xc2\xa0"},
    {"ThreeByteWithAC1Continuation", "\xe2\x80\x9b", "\xe2\x80\x9b"},
    {"FourByte", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    {"TruncatedSequence", "\xe2\x9bx", "\xe2\\x9bx"},
    {"Overlong", "\xc0\x9b", "\xc0\\x9b"},
    {"OverlongThreeByte", "\xe0\x80\x9b", "\xe0\\x80\\x9b"},
    {"Surrogate", "\xed\xa0\x80", "\xed\xa0\\x80"},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80"},
    {"LoneLatin1Letter", "caf\xe9", "caf\xe9"},
};

class TerminalTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, openpty(&mMaster, &mSlave, nullptr, nullptr, nullptr));
        // The stream takes over mSlave, so closing the stream closes it; only mMaster is closed by
        // itself.
        mpTerminal = fdopen(mSlave, "w");
        ASSERT_NE(nullptr, mpTerminal);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, so the stream may be null.
        if (mpTerminal)
            fclose(mpTerminal);
        close(mMaster);
    }

    int mMaster = -1;
    int mSlave = -1;
    FILE* mpTerminal = nullptr;
};

TEST_F(TerminalTextTest, OnATerminalEscapesEveryControlButNoLetter)
{
    for (const CEscapeCase& c : ESCAPE_CASES)
        EXPECT_EQ(c.shown, TerminalText(mpTerminal, c.text)) << c.name;
}

TEST(TerminalText, AnywhereElseIsByteExact)
{
    FILE* file = tmpfile();
    ASSERT_NE(nullptr, file);
    for (const CEscapeCase& c : ESCAPE_CASES)
        EXPECT_EQ(c.text, TerminalText(file, c.text)) << c.name;
    fclose(file);
}

} // namespace
