#ifndef VEKHOST_UTF8CHAR_H
#define VEKHOST_UTF8CHAR_H

#include <stdint.h>

#include <string>

// The well-formed UTF-8 character at text[at] (no overlong form, no
// surrogate, nothing past U+10FFFF): its length in bytes, with its code
// point; 0 when the byte there starts none.
size_t Utf8Char(const std::string& text, size_t at, uint32_t& code);

// Whether text holds a control character that a terminal or a menu would
// act on rather than show: a C0 control but the tab, DEL, a C1 control
// written in UTF-8 (U+0080 to U+009F), or a raw byte 0x80 to 0x9F outside
// any UTF-8 character, which an 8-bit terminal reads as one.
bool HoldsControlCharacter(const std::string& text);

#endif
