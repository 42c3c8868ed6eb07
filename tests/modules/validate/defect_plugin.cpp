// A small, well-behaved plugin with one deliberate defect chosen by its
// compile definition, for the validator's tests; with none it passes every
// check. Each DEFECT_ name says what the module gets wrong.
#include <stdlib.h>
#include <string.h>

#include "igl.h"
#include "iplugin.h"
#include "vekplugin.h"
#include "vonex.h"

#ifdef DEFECT_UNDEFINED
// Declared, but defined nowhere.
void defect_missing_helper(int value);
#endif

namespace
{

_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;

const unsigned int GL_LINE_STRIP = 3;
const unsigned int GL_CURRENT_BIT = 0x00000001;

class CDefectWindow final : public IGL3DWindow
{
public:
    void IncRef() override { mRefs++; }
    void DecRef() override
    {
        if (--mRefs <= 0)
            delete this;
    }
    void Draw3D() override
    {
        g_QglTable.m_pfn_qglPushAttrib(GL_CURRENT_BIT);
        g_QglTable.m_pfn_qglColor3f(0, 1, 0);
        g_QglTable.m_pfn_qglBegin(GL_LINE_STRIP);
        g_QglTable.m_pfn_qglVertex3f(-32, 0, 0);
        g_QglTable.m_pfn_qglVertex3f(32, 0, 0);
#ifndef DEFECT_UNBALANCED_BEGIN
        g_QglTable.m_pfn_qglEnd();
#endif
#ifndef DEFECT_UNBALANCED_PUSH
        g_QglTable.m_pfn_qglPopAttrib();
#endif
    }

private:
    // The plugin's own reference.
    int mRefs = 1;
};

CDefectWindow g_Window;

#ifdef DEFECT_OVER_RELEASE
// Not inlined, so that the compiler does not see the deliberate use of the
// window after its deletion.
__attribute__((noinline)) void Release(IGL3DWindow* pWindow)
{
    pWindow->DecRef();
}
#endif

const char* DefectInit(void*, void*)
{
#ifdef DEFECT_EXIT_INIT
    exit(3);
#endif
#ifdef DEFECT_OVER_RELEASE
    // Gives back its own reference and then one more: the host's.
    CDefectWindow* pWindow = new CDefectWindow();
    g_QglTable.m_pfnHookGL3DWindow(pWindow);
    Release(pWindow);
    Release(pWindow);
#else
    g_QglTable.m_pfnHookGL3DWindow(&g_Window);
#endif
    return "defect plugin";
}

const char* DefectName()
{
#ifdef DEFECT_NULL_NAME
    return nullptr;
#else
    return "defect plugin";
#endif
}

const char* DefectCommands()
{
#ifdef DEFECT_CRASH_COMMAND
    return "Greet...;-;Open...;Crash...";
#elif defined(DEFECT_HANG)
    return "Greet...;-;Open...;Hang...";
#else
    return "Greet...;-;Open...";
#endif
}

void DefectDispatch(const char* command, vec_t*, vec_t*, bool)
{
#ifdef DEFECT_LEAK
    // A buffer per command, never freed.
    static char* s_pLast;
    s_pLast = static_cast<char*>(malloc(2048));
    memset(s_pLast, 1, 2048);
#endif
    if (strcmp(command, "Greet...") == 0)
    {
        g_FuncTable.m_pfnSysPrintf("defect: hello\n");
#ifdef DEFECT_UNPROVIDED_ENTRY
        // One of the host's services that vekhost leaves out.
        g_FuncTable.m_pfnHostEntry12();
#endif
#ifdef DEFECT_STRAY_UNHOOK
        static CDefectWindow s_never;
        g_QglTable.m_pfnUnHookGL3DWindow(&s_never);
#endif
    }
    else if (strcmp(command, "Open...") == 0)
    {
        const char* file = g_FuncTable.m_pfnFileDialog(nullptr, 1, "Open", nullptr, "defect");
        g_FuncTable.m_pfnSysPrintf("defect: chose %s\n", file ? file : "nothing");
    }
#ifdef DEFECT_CRASH_COMMAND
    else if (strcmp(command, "Crash...") == 0)
    {
        volatile int* pNothing = nullptr;
        *pNothing = 1;
    }
#endif
#ifdef DEFECT_HANG
    else if (strcmp(command, "Hang...") == 0)
        for (volatile int spin = 0;; spin++)
            ;
#endif
#ifdef DEFECT_UNKNOWN_CRASH
    else
    {
        // Takes any other command for one of its own, and finds no handler.
        static void (*const handlers[1])() = {nullptr};
        volatile size_t index = 0;
        handlers[index]();
    }
#endif
#ifdef DEFECT_UNDEFINED
    else
        defect_missing_helper(1);
#endif
}

class CDefectClient : public CVonexClient
{
public:
    bool RequestAPI(APIDescriptor_t* pAPI) override
    {
        if (strcmp(pAPI->major_name, "plugin") != 0)
            return false;
        _VEKPluginTable* pTable = static_cast<_VEKPluginTable*>(pAPI->mpTable);
        pTable->m_pfnVEKPlug_Init = DefectInit;
        pTable->m_pfnVEKPlug_GetName = DefectName;
        pTable->m_pfnVEKPlug_GetCommandList = DefectCommands;
#ifdef DEFECT_NULL_ENTRY
        (void)DefectDispatch;
#else
        pTable->m_pfnVEKPlug_Dispatch = DefectDispatch;
#endif
        return true;
    }
    const char* GetInfo() override { return "defect plugin 1.0"; }
    const char* GetName() override { return "defect"; }
};

CDefectClient g_Client;

#ifdef DEFECT_WRONG_SIZE
// The GL table as older headers had it, four entries shorter.
const int QGL_SIZE = (int)sizeof(_VEKQglTable) - 4 * (int)sizeof(void*);
#else
const int QGL_SIZE = (int)sizeof(_VEKQglTable);
#endif

} // namespace

// Without VONEX_EXPORT the entry function has a C++ name, and is hidden.
#ifndef DEFECT_NO_ENTRY
VONEX_EXPORT
#endif
CVonexClient* Vonex_EnumerateInterfaces(const char* version, CVonexServer* pServer)
{
#ifndef DEFECT_ANY_VERSION
    if (strcmp(version, "3") != 0)
        return nullptr;
#else
    (void)version;
#endif
#ifndef DEFECT_SINK_NOT_ADOPTED
    Set_Vnx_Printf(pServer->Get_Vnx_Printf());
#else
    (void)pServer;
#endif
    g_Client.AddAPI("plugin", "defect", sizeof(_VEKPluginTable), VNX_PROVIDE, nullptr);
    g_Client.AddAPI("brontel", nullptr, sizeof(_VEKFuncTable_1), VNX_REQUIRE, &g_FuncTable);
    g_Client.AddAPI("qgl", nullptr, QGL_SIZE, VNX_REQUIRE, &g_QglTable);
    return &g_Client;
}
