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

// The escaped form of text as a terminal is shown it.
std::string EscapeForTerminal(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++)
    {
        unsigned char c = (unsigned char)text[i];
        unsigned char next = i + 1 < text.size() ? (unsigned char)text[i + 1] : 0;
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
            AppendEscape(shown, "\\x", c);
        else if (c == 0xc2 && next >= 0x80 && next <= 0x9f)
        {
            AppendEscape(shown, "\\u00", next);
            i++;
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
