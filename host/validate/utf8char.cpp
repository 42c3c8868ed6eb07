/*
 * Decodes one UTF-8 character at a time through GLib's validation, and scans a text for control
 * characters with it.
 */
#include "utf8char.h"

#include <glib.h>

size_t Utf8Char(const std::string& text, size_t at, uint32_t& code)
{
    unsigned char c = (unsigned char)text[at];
    if (c < 0x80)
    {
        code = c;
        return 1;
    }
    gunichar character = g_utf8_get_char_validated(text.data() + at, (gssize)(text.size() - at));
    if (character == (gunichar)-1 || character == (gunichar)-2)
        return 0;
    code = character;
    return (size_t)g_unichar_to_utf8(character, nullptr);
}

bool HoldsControlCharacter(const std::string& text)
{
    for (size_t at = 0; at < text.size();)
    {
        uint32_t code;
        size_t length = Utf8Char(text, at, code);
        // A byte that starts no character is judged by its own value and stepped over alone, so
        // the scan moves on.
        if (length == 0)
            code = (unsigned char)text[at];
        if ((code < 0x20 && code != '\t') || (code >= 0x7f && code <= 0x9f))
            return true;
        at += length ? length : 1;
    }
    return false;
}
