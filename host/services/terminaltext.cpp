#include "terminaltext.h"

#include <unistd.h>

#include <string>

namespace
{

// A terminal stays a terminal for the whole run: asked once per stream.
bool IsTerminal(FILE* stream)
{
    static const bool out = isatty(STDOUT_FILENO);
    static const bool err = isatty(STDERR_FILENO);
    if (stream == stdout)
        return out;
    if (stream == stderr)
        return err;
    return isatty(fileno(stream));
}

void AppendEscape(std::string& text, const char* prefix, unsigned char byte)
{
    static const char HEX[] = "0123456789abcdef";
    text += prefix;
    text += HEX[byte >> 4];
    text += HEX[byte & 15];
}

unsigned char ByteAt(const std::string& text, size_t i)
{
    return i < text.size() ? (unsigned char)text[i] : 0;
}

bool IsContinuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xbf;
}

// The length of the well-formed UTF-8 sequence that starts at i (no
// overlong forms, no surrogates, nothing past U+10FFFF), 0 when none does.
size_t Utf8Length(const std::string& text, size_t i)
{
    unsigned char c = ByteAt(text, i);
    unsigned char second = ByteAt(text, i + 1);
    size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (length == 0)
        return 0;
    // The second byte's range narrows where the lead alone would allow
    // overlong forms, surrogates or too large a code point.
    unsigned char low = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
    unsigned char high = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
    if (second < low || second > high)
        return 0;
    for (size_t k = 2; k < length; k++)
        if (!IsContinuation(ByteAt(text, i + k)))
            return 0;
    return length;
}

// The escaped form of text as a terminal is shown it. The terminal is taken
// to read UTF-8: a C1 control is escaped whether it comes as a code point
// (U+0080 to U+009F, written C2 80 to C2 9F) or as a raw byte that no
// well-formed sequence holds, which an 8-bit terminal would act on; bytes
// inside well-formed sequences are characters and go out as they are.
std::string EscapeForTerminal(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++)
    {
        unsigned char c = (unsigned char)text[i];
        size_t length = c >= 0x80 ? Utf8Length(text, i) : 1;
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f || (length == 0 && c <= 0x9f))
            AppendEscape(shown, "\\x", c);
        else if (c == 0xc2 && length == 2 && ByteAt(text, i + 1) <= 0x9f)
        {
            AppendEscape(shown, "\\u00", ByteAt(text, i + 1));
            i++;
        }
        else if (length > 1)
        {
            shown.append(text, i, length);
            i += length - 1;
        }
        else
            shown += (char)c;
    }
    return shown;
}

} // namespace

std::string FormatText(const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0)
        return std::string();
    std::string text((size_t)length + 1, '\0');
    vsnprintf(&text[0], text.size(), format, args);
    text.resize((size_t)length);
    return text;
}

std::string TerminalText(FILE* stream, const std::string& text)
{
    return IsTerminal(stream) ? EscapeForTerminal(text) : text;
}

void PutTerminalText(FILE* stream, const std::string& text)
{
    const std::string& shown = IsTerminal(stream) ? EscapeForTerminal(text) : text;
    fwrite(shown.data(), 1, shown.size(), stream);
}

void PrintTerminalText(FILE* stream, const char* format, va_list args)
{
    if (IsTerminal(stream))
        PutTerminalText(stream, FormatText(format, args));
    else
        vfprintf(stream, format, args);
}

void PrintfTerminalText(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintTerminalText(stream, format, args);
    va_end(args);
}
