#include "module_file_name.h"

std::string Vnx_LoggedName(const char* text)
{
    static const char HEX[] = "0123456789abcdef";
    std::string shown;
    for (const char* at = text; *at; at++)
    {
        unsigned char c = (unsigned char)*at;
        if (c >= 0x20 && c != 0x7f)
        {
            shown += (char)c;
            continue;
        }
        shown += "\\x";
        shown += HEX[c >> 4];
        shown += HEX[c & 15];
    }
    return shown;
}
