#ifndef FIXTURE_API_H
#define FIXTURE_API_H

#include <string.h>

#include "igl.h"
#include "iplugin.h"
#include "vekplugin.h"

class CVonexClient;

// The table of the fixtures' own APIs: who filled it.
struct _FixtureTable
{
    int m_nSize;
    const char* (*m_pfnGetName)();
    CVonexClient* m_pClient;
};

// Room for any table a fixture requires; every one begins with its size.
union FixtureAnyTable
{
    int m_nSize;
    _FixtureTable fixture;
    _VEKPluginTable plugin;
    _VEKFuncTable_1 host;
    _VEKQglTable gl;
};

// The size both sides declare for an API of the given major name.
inline int FixtureTableSize(const char* major)
{
    if (strcmp(major, "plugin") == 0)
        return sizeof(_VEKPluginTable);
    if (strcmp(major, "brontel") == 0)
        return sizeof(_VEKFuncTable_1);
    if (strcmp(major, "qgl") == 0)
        return sizeof(_VEKQglTable);
    return sizeof(_FixtureTable);
}

#endif
