#ifndef GREETING_H
#define GREETING_H

// The "greeting" API, shared by its provider and its requirers: a table
// that starts with its size, like every Vonex table. A change to it changes
// the size, so that modules built against another layout are refused
// rather than called wrongly.
typedef const char* (*PFN_GREET)(const char* who);

struct _GreetingTable
{
    int m_nSize;
    PFN_GREET m_pfnGreet; // a greeting for who, valid until the next call
};

#endif
