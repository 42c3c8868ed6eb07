// SPDX-License-Identifier: MIT
#ifndef VONEX_CLIENT_H
#define VONEX_CLIENT_H

// A client for an application's own APIs, of any table type: it declares
// the tables it provides and requires by their C++ type, each size taken
// from sizeof the type (which both sides compile), and fills a requirer's
// table from the one it provides. Every table begins with an int, its size
// in bytes, which the module system writes and compares; the rest is the
// application's. The host guide (host-guide.md) shows a whole application.
//
// A module defines one as a global and exports its entry function:
//
//     struct _FilterTable { int m_nSize; void (*m_pfnApply)(unsigned char* pixels, int count); };
//     const _FilterTable s_Invert = {0, Invert};
//     _AppTable g_App;
//     CVonexTableClient g_Client("invert", "invert filter 1.0",
//                                {VonexProvide("filter", "invert", &s_Invert), VonexRequire("app", "*", &g_App)});
//     VONEX_CLIENT_ENTRY(g_Client)
//
// A host registers its own with CVonexServer::EnumerateBuiltinModule, which
// declares its tables, before it resolves it.
//
// A required minor name of null or "" is served only by a provider whose
// minor is "" or "*"; "*" takes any provider of the major name.

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "vonex.h"

// One table a CVonexTableClient declares; made by VonexProvide and
// VonexRequire, which take its size from its type.
struct CVonexTable
{
    const char* major;
    const char* minor;
    int size;
    EAPIType type;
    // VNX_REQUIRE: the table to be filled; VNX_PROVIDE: the table copied
    // into each requirer's (all but its size field).
    void* pTable;
};

// The table type's checks: copied byte for byte, and room for its size.
template <class Table>
constexpr bool VonexIsTable()
{
    return std::is_trivially_copyable<Table>::value && std::is_standard_layout<Table>::value &&
           sizeof(Table) >= sizeof(int);
}

// Provides the API (major, minor) by handing out a copy of *pTable, which
// must live as long as the client.
template <class Table>
CVonexTable VonexProvide(const char* major, const char* minor, const Table* pTable)
{
    static_assert(VonexIsTable<Table>(), "a Vonex table is a plain struct that begins with its int size");
    return CVonexTable{major, minor, (int)sizeof(Table), VNX_PROVIDE, const_cast<Table*>(pTable)};
}

// Requires the API (major, minor) into *pTable, which must live as long as
// the client; its size field is set when the client declares it.
template <class Table>
CVonexTable VonexRequire(const char* major, const char* minor, Table* pTable)
{
    static_assert(VonexIsTable<Table>(), "a Vonex table is a plain struct that begins with its int size");
    return CVonexTable{major, minor, (int)sizeof(Table), VNX_REQUIRE, pTable};
}

class CVonexTableClient : public CVonexBuiltinClient
{
public:
    // name: the client's section in the module configuration file; info:
    // the one line that names it in module-system messages. The texts, as
    // the tables' names, must live as long as the client.
    CVonexTableClient(const char* name, const char* info, std::initializer_list<CVonexTable> tables = {});
    CVonexTableClient(const CVonexTableClient&) = delete;
    CVonexTableClient& operator=(const CVonexTableClient&) = delete;

    // One table more, before the client declares its tables.
    void Add(const CVonexTable& table) { mTables.push_back(table); }
    // Declares the tables with AddAPI, the first time only; false when the
    // module system refused one (with its ERROR line).
    bool Declare();

    // A module's entry: checks the interface version (another one is
    // declined with the module system's line), adopts the server's log
    // sink and declares the tables; null when declined or refused.
    CVonexClient* Enumerate(const char* version, CVonexServer* pServer);
    // A builtin client's registration: declares the tables.
    void EnumerateBuiltinInterfaces(CVonexServer* pServer) override;

    // Copies the first provided table that matches pAPI by name and size
    // into pAPI's table, its size field left as the requirer's.
    bool RequestAPI(APIDescriptor_t* pAPI) override;
    const char* GetInfo() override { return mInfo; }
    const char* GetName() override { return mName; }

private:
    const char* mName;
    const char* mInfo;
    std::vector<CVonexTable> mTables;
    bool mbDeclared;
};

// Defines the module's exported entry function, Vonex_EnumerateInterfaces,
// for one CVonexTableClient. Use it once per module, outside any namespace.
#define VONEX_CLIENT_ENTRY(client) \
    VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer) \
    { \
        return (client).Enumerate(version, pServer); \
    }

#endif
