/*
 * Owns a NUL-terminated heap copy of its text: constructors and assignments go through Q_StrDup,
 * which turns null into an empty string, and the old buffer is released with delete[].
 */
#include "str.h"

#include <string.h>

#include <glib.h>

char* Q_StrDup(const char* pStr)
{
    if (!pStr)
        pStr = "";
    size_t size = strlen(pStr) + 1;
    char* copy = new char[size];
    memcpy(copy, pStr, size);
    return copy;
}

char* Q_StrDup(char* pStr)
{
    return Q_StrDup(static_cast<const char*>(pStr));
}

Str::Str() : m_bIgnoreCase(true), m_pStr(Q_StrDup(""))
{
}

Str::Str(const Str& s) : m_bIgnoreCase(true), m_pStr(Q_StrDup(s.m_pStr))
{
}

Str::Str(const char* pStr) : m_bIgnoreCase(true), m_pStr(Q_StrDup(pStr))
{
}

Str::~Str()
{
    Deallocate();
}

void Str::Deallocate()
{
    delete[] m_pStr;
    m_pStr = nullptr;
}

Str& Str::operator=(const Str& rhs)
{
    if (&rhs != this)
        *this = rhs.m_pStr;
    return *this;
}

Str& Str::operator=(const char* pStr)
{
    if (pStr == m_pStr)
        return *this;
    // Duplicate first: pStr may point into the text being replaced.
    char* copy = Q_StrDup(pStr);
    delete[] m_pStr;
    m_pStr = copy;
    return *this;
}

void Str::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    gchar* formatted = g_strdup_vprintf(fmt, args);
    va_end(args);
    // Freed only after formatting, since an argument may point into the old text. The result is
    // copied again because GLib memory needs g_free while m_pStr is released with delete[].
    delete[] m_pStr;
    m_pStr = Q_StrDup(formatted);
    g_free(formatted);
}
