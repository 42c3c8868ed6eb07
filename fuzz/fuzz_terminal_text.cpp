// Prints arbitrary bytes as text from outside, once on a terminal (a
// pseudo-terminal in raw mode, read back from its other side) and once on a
// stream that is not one. On the terminal no control character may come out
// but the line end and the tab: no C0 byte, no DEL, no C1 control either as
// a bare byte or written in UTF-8. Elsewhere the bytes go out unchanged.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "services/terminaltext.h"

namespace
{

// The escaped text of the longest input fits the pseudo-terminal's buffer
// (about 20 KiB here) with room to spare, so that a write never waits.
const size_t MAX_INPUT = 2048;

// Written straight to the terminal after each text, to tell where the text
// ends: the terminal passes data on asynchronously. It starts with ESC, which
// the escaped text never holds.
const std::string END_MARK = "\x1b[end of text]";

int g_master = -1;
int g_follower = -1;
FILE* g_terminal;

void open_terminal()
{
    g_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (g_master < 0 || grantpt(g_master) != 0 || unlockpt(g_master) != 0)
        fuzz_fail("cannot make a pseudo-terminal");
    g_follower = open(ptsname(g_master), O_RDWR | O_NOCTTY);
    termios mode;
    if (g_follower < 0 || tcgetattr(g_follower, &mode) != 0)
        fuzz_fail("cannot open the pseudo-terminal");
    cfmakeraw(&mode);
    if (tcsetattr(g_follower, TCSANOW, &mode) != 0)
        fuzz_fail("cannot set the pseudo-terminal raw");
    g_terminal = fdopen(g_follower, "w");
    if (!g_terminal)
        fuzz_fail("cannot write to the pseudo-terminal");
}

// Writes the end mark. Like the text, it may have to wait for room on a busy
// machine, where libFuzzer's timer signal can break the wait or cut the
// write short: what is left is written again.
void mark_end()
{
    for (size_t done = 0; done < END_MARK.size();)
    {
        ssize_t n = write(g_follower, END_MARK.data() + done, END_MARK.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fuzz_fail("cannot mark the end of the text");
        done += (size_t)n;
    }
}

// What the terminal was shown of the text just written, up to the end mark.
std::string read_terminal()
{
    mark_end();
    std::string shown;
    char chunk[4096];
    while (shown.size() < END_MARK.size() || shown.compare(shown.size() - END_MARK.size(), END_MARK.size(), END_MARK) != 0)
    {
        ssize_t n = read(g_master, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fuzz_fail("cannot read the pseudo-terminal");
        shown.append(chunk, (size_t)n);
    }
    shown.resize(shown.size() - END_MARK.size());
    return shown;
}

// The length of the well-formed UTF-8 sequence at i, or 0 when the byte there
// does not start one; *code is the character it encodes.
size_t utf8_sequence(const std::string& text, size_t i, unsigned* code)
{
    unsigned char c = (unsigned char)text[i];
    size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    if (c >= 0xf5 || length == 0 || i + length > text.size())
        return 0;
    *code = c & (0x7f >> length);
    for (size_t k = 1; k < length; k++)
    {
        unsigned char next = (unsigned char)text[i + k];
        if ((next & 0xc0) != 0x80)
            return 0;
        *code = *code << 6 | (next & 0x3f);
    }
    return length;
}

bool is_control(unsigned code)
{
    return (code < 0x20 && code != '\n' && code != '\t') || (code >= 0x7f && code <= 0x9f);
}

// Null when no control character is in the text a terminal shows.
const char* find_control(const std::string& shown)
{
    for (size_t i = 0; i < shown.size();)
    {
        unsigned char c = (unsigned char)shown[i];
        unsigned code = c;
        size_t length = c < 0x80 ? 1 : utf8_sequence(shown, i, &code);
        if (length == 0)
        {
            // A byte outside a UTF-8 sequence is read as itself by a
            // terminal that is not in UTF-8 mode: 0x9b is CSI there.
            if (c <= 0x9f)
                return "a bare C1 byte reached the terminal";
            length = 1;
        }
        else if (is_control(code))
            return code < 0x80 ? "a control byte reached the terminal" : "a C1 control in UTF-8 reached the terminal";
        i += length;
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    open_terminal();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_INPUT)
        return 0;
    std::string text((const char*)data, size);

    // The kernel passes the text on to the other side in a worker of its own,
    // so on a busy machine a write can wait for room; libFuzzer's timer
    // signal must not break that wait, as the stream cannot write again what
    // an interrupted write dropped.
    sigset_t timer;
    sigemptyset(&timer);
    sigaddset(&timer, SIGALRM);
    sigprocmask(SIG_BLOCK, &timer, nullptr);
    PutTerminalText(g_terminal, text);
    bool written = fflush(g_terminal) == 0;
    sigprocmask(SIG_UNBLOCK, &timer, nullptr);
    if (!written)
        fuzz_fail("the terminal refused the text");
    const char* problem = find_control(read_terminal());
    if (problem)
        fuzz_fail(problem);

    char* plain = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&plain, &length);
    if (!stream)
        fuzz_fail("cannot open a memory stream");
    PutTerminalText(stream, text);
    fclose(stream);
    bool unchanged = std::string(plain, length) == text;
    free(plain);
    if (!unchanged)
        fuzz_fail("text printed on a stream that is no terminal was changed");
    return 0;
}
