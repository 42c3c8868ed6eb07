// SPDX-License-Identifier: MIT
#ifndef VONEX_PLUGIN_H
#define VONEX_PLUGIN_H

// The module side of an editor plugin in one object: what every plugin's
// entry function and client do, so that a plugin writes only its four entry
// points. A plugin keeps its two host tables as globals, defines one
// CVonexPluginClient next to them and exports the entry function with
// VONEX_PLUGIN_ENTRY:
//
//     _VEKFuncTable_1 g_FuncTable;
//     _VEKQglTable g_QglTable;
//     CVonexPluginClient g_Client("hello", "hello plugin 1.0", &g_FuncTable, &g_QglTable,
//                                 HelloInit, HelloGetName, HelloGetCommandList, HelloDispatch);
//     VONEX_PLUGIN_ENTRY(g_Client)
//
// Both tables are filled by the host before any of the four entries runs.

#include <string.h>

#include "igl.h"
#include "iplugin.h"
#include "vekplugin.h"
#include "vonex.h"

class CVonexPluginClient : public CVonexClient
{
public:
    // name: the minor name of the provided "plugin" API (what vekhost -p
    // takes) and the client's name in the module configuration file; info:
    // the one line that names the client in module-system messages. Both
    // texts, and the tables, must live as long as the module.
    CVonexPluginClient(const char* name, const char* info, _VEKFuncTable_1* pFuncTable, _VEKQglTable* pQglTable,
                       PFN_VEKPLUG_INIT pfnInit, PFN_VEKPLUG_GETNAME pfnGetName,
                       PFN_VEKPLUG_GETCOMMANDLIST pfnGetCommandList, PFN_VEKPLUG_DISPATCH pfnDispatch)
        : mName(name), mInfo(info), mpFuncTable(pFuncTable), mpQglTable(pQglTable), mpfnInit(pfnInit),
          mpfnGetName(pfnGetName), mpfnGetCommandList(pfnGetCommandList), mpfnDispatch(pfnDispatch)
    {
    }
    CVonexPluginClient(const CVonexPluginClient&) = delete;
    CVonexPluginClient& operator=(const CVonexPluginClient&) = delete;

    // The entry function's work. Another interface version is declined with
    // the module system's line, on standard output since no sink is adopted
    // yet: the server then unloads the module. Otherwise the module's log
    // lines follow the server's sink from here on (this copy of the library
    // would print on standard output, past the host's log levels), and the
    // three APIs are declared. The server is not held: nothing here needs
    // it after this call.
    CVonexClient* Enumerate(const char* version, CVonexServer* pServer)
    {
        if (strcmp(version, VONEX_INTERFACE_VERSION) != 0)
        {
            Vnx_Printf("ERROR: vonex API version mismatch: should be '" VONEX_INTERFACE_VERSION "', got '%s'\n",
                       version);
            return nullptr;
        }
        Set_Vnx_Printf(pServer->Get_Vnx_Printf());
        AddAPI("plugin", mName, sizeof(_VEKPluginTable), VNX_PROVIDE, nullptr);
        AddAPI("brontel", nullptr, sizeof(_VEKFuncTable_1), VNX_REQUIRE, mpFuncTable);
        AddAPI("qgl", nullptr, sizeof(_VEKQglTable), VNX_REQUIRE, mpQglTable);
        return this;
    }

    // Fills the host's plugin table (its size field stays the host's).
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        if (strcmp(pAPI->major_name, "plugin") != 0)
        {
            Vnx_Printf("ERROR: RequestAPI( '%s' ) not found in '%s'\n", pAPI->major_name, GetInfo());
            return false;
        }
        _VEKPluginTable* pTable = static_cast<_VEKPluginTable*>(pAPI->mpTable);
        pTable->m_pfnVEKPlug_Init = mpfnInit;
        pTable->m_pfnVEKPlug_GetName = mpfnGetName;
        pTable->m_pfnVEKPlug_GetCommandList = mpfnGetCommandList;
        pTable->m_pfnVEKPlug_Dispatch = mpfnDispatch;
        return true;
    }
    const char* GetInfo() override { return mInfo; }
    const char* GetName() override { return mName; }

private:
    const char* mName;
    const char* mInfo;
    _VEKFuncTable_1* mpFuncTable;
    _VEKQglTable* mpQglTable;
    PFN_VEKPLUG_INIT mpfnInit;
    PFN_VEKPLUG_GETNAME mpfnGetName;
    PFN_VEKPLUG_GETCOMMANDLIST mpfnGetCommandList;
    PFN_VEKPLUG_DISPATCH mpfnDispatch;
};

// Defines the module's exported entry function, Vonex_EnumerateInterfaces,
// for one CVonexPluginClient. Use it once per module, outside any namespace.
#define VONEX_PLUGIN_ENTRY(client)                                                                       \
    VONEX_EXPORT CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)  \
    {                                                                                                    \
        return (client).Enumerate(version, pServer);                                                     \
    }

#endif
