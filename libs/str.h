// SPDX-License-Identifier: MIT
#ifndef STR_H
#define STR_H

// An owned, heap-allocated, zero-terminated text. Never null while in use: an
// empty Str owns a one-byte allocation holding the terminator.
class Str
{
public:
    Str();
    Str(const Str& s);
    // A copy of pStr (the empty text for null). Explicit, so that a text
    // never turns into an allocation unasked: Str soname("/x/a.so").
    explicit Str(const char* pStr);
    virtual ~Str();

    void Deallocate();
    const char* GetBuffer() const { return m_pStr; }
    operator const char*() const { return m_pStr; }

    Str& operator=(const Str& rhs);
    Str& operator=(const char* pStr);
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

protected:
    bool m_bIgnoreCase;
    char* m_pStr;
};

// A new array holding a copy of pStr (the empty text for null); the caller
// releases it with delete[].
char* Q_StrDup(char* pStr);
char* Q_StrDup(const char* pStr);

#endif
