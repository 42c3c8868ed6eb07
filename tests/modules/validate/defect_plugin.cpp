// A small, well-behaved plugin with one deliberate defect chosen by its
// compile definition, for the validator's tests; with none it passes every
// check. Each DEFECT_ name says what the module gets wrong.
#include <dlfcn.h>
#include <locale.h>
#include <math.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <sys/mman.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef DEFECT_PACKED
// Left open by a header of the plugin's own, before the SDK's.
#pragma pack(push, 4)
#endif
#include "igl.h"
#include "iplugin.h"
#include "vekplugin.h"
#ifdef DEFECT_PACKED
#pragma pack(pop)
#endif
#include "vonex.h"

#ifdef DEFECT_UNDEFINED
// Declared, but defined nowhere.
void defect_missing_helper(int value);
#endif

#ifdef DEFECT_RUNPATH_LIBRARY
// Not a defect: defined in a library of the plugin's own, which the dynamic
// loader finds through the module's run path "$ORIGIN/../lib".
#include "dep_library.h"
#endif

namespace
{

_VEKFuncTable_1 g_FuncTable;
_VEKQglTable g_QglTable;

const unsigned int GL_LINE_STRIP = 3;
const unsigned int GL_CURRENT_BIT = 0x00000001;
const unsigned int GL_PROJECTION = 0x1701;

#ifdef DEFECT_DRAW_GROWTH
// Scratch space for each frame's points, never cleared.
std::vector<float> g_Scratch;
#endif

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
#ifdef DEFECT_NAN_VERTEX
        // A point divided by a length of zero.
        volatile float length = 0;
        g_QglTable.m_pfn_qglVertex3f(0 / length, 0, 0);
#endif
#ifdef DEFECT_UNINIT_VERTEX
        // A height read from memory that was never written.
        float* heights = new float[2];
        g_QglTable.m_pfn_qglVertex3f(0, 0, heights[1]);
        delete[] heights;
#endif
#ifndef DEFECT_UNBALANCED_BEGIN
        g_QglTable.m_pfn_qglEnd();
#endif
#ifndef DEFECT_UNBALANCED_PUSH
        g_QglTable.m_pfn_qglPopAttrib();
#endif
#ifdef DEFECT_GL_STATE
        // Set for its own lines and the view's scale, and left so.
        g_QglTable.m_pfn_qglLineWidth(5);
        g_QglTable.m_pfn_qglMatrixMode(GL_PROJECTION);
        g_QglTable.m_pfn_qglScalef(2, 2, 2);
#endif
#ifdef DEFECT_DRAW_GROWTH
        for (int i = 0; i < 3 * 256; i++)
            g_Scratch.push_back((float)i);
#endif
#ifdef DEFECT_SLOW_DRAW
        // Works out its drawing each time it draws, for 20 ms.
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20))
            ;
#endif
    }

private:
    // The plugin's own reference.
    int mRefs = 1;
};

CDefectWindow g_Window;

#ifdef DEFECT_OWN_CRC32
// The module's own checksum, under the name zlib's has.
extern "C" __attribute__((visibility("default"))) unsigned long crc32(unsigned long crc, const unsigned char*, unsigned)
{
    return crc;
}
#endif

#ifdef DEFECT_OVER_RELEASE
// Not inlined, so that the compiler does not see the deliberate use of the
// window after its deletion.
__attribute__((noinline)) void Release(IGL3DWindow* pWindow)
{
    pWindow->DecRef();
}
#endif

#ifdef DEFECT_THREAD_CALL
// A window hooked from the thread, once per load.
CDefectWindow g_ThreadWindow;
bool g_bThreadWindowHooked;

// Calls one host-table entry, chosen by DEFECT_THREAD_CALL's value, from a
// thread of its own.
void* DefectThread(void*)
{
    switch (DEFECT_THREAD_CALL)
    {
    case 1:
        g_FuncTable.m_pfnSysPrintf("defect: from a thread\n");
        break;
    case 2:
        if (!g_bThreadWindowHooked)
            g_QglTable.m_pfnHookGL3DWindow(&g_ThreadWindow);
        g_bThreadWindowHooked = true;
        break;
    case 3:
        g_FuncTable.m_pfnGetFileTypeRegistry();
        break;
    case 4:
        g_FuncTable.m_pfnReadProjectKey("basepath");
        break;
    case 5:
        g_QglTable.m_pfn_qglFlush();
        break;
    case 6:
        g_FuncTable.m_pfnHostEntry12();
        break;
    }
    return nullptr;
}

void StartThread()
{
    pthread_t thread;
    pthread_create(&thread, nullptr, DefectThread, nullptr);
    pthread_join(thread, nullptr);
}
#endif

#ifdef DEFECT_THREAD_LEFT
// A thread that waits forever in the C library, so that it runs none of
// the module's code once the module is unloaded (and so does not crash).
void StartThread()
{
    void* (*waitForever)(void*);
    void (*const pPause)() = reinterpret_cast<void (*)()>(&pause);
    memcpy(&waitForever, &pPause, sizeof waitForever);
    pthread_t thread;
    pthread_create(&thread, nullptr, waitForever, nullptr);
    pthread_detach(thread);
}
#endif

#ifdef DEFECT_FILE_KEPT
// Opened by a command, closed only as the module is unloaded.
FILE* g_pKept;

__attribute__((destructor)) void CloseKept()
{
    if (g_pKept)
        fclose(g_pKept);
}
#endif

#ifdef DEFECT_WORKER_KEPT
// Started by a command, stopped and joined only as the module is unloaded.
pthread_mutex_t g_WorkerMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_WorkerWake = PTHREAD_COND_INITIALIZER;
bool g_bWorkerStop;
bool g_bWorkerStarted;
pthread_t g_Worker;

void* Worker(void*)
{
    pthread_mutex_lock(&g_WorkerMutex);
    while (!g_bWorkerStop)
        pthread_cond_wait(&g_WorkerWake, &g_WorkerMutex);
    pthread_mutex_unlock(&g_WorkerMutex);
    return nullptr;
}

__attribute__((destructor)) void StopWorker()
{
    if (!g_bWorkerStarted)
        return;
    pthread_mutex_lock(&g_WorkerMutex);
    g_bWorkerStop = true;
    pthread_cond_signal(&g_WorkerWake);
    pthread_mutex_unlock(&g_WorkerMutex);
    pthread_join(g_Worker, nullptr);
}
#endif

#ifdef DEFECT_SLOW_INIT
void Sleep(int ms)
{
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}
#endif

#ifdef DEFECT_LONG_NAME
// "Greet...;-;Open...;" and a name of 300 'x'.
const char* LongList()
{
    static char list[400];
    if (!list[0])
    {
        strcpy(list, "Greet...;-;Open...;");
        memset(list + strlen(list), 'x', 300);
    }
    return list;
}
#endif

#ifdef DEFECT_HEAP_OVERFLOW
// Copies the command's name and its end into a buffer one byte short.
__attribute__((noinline)) void Overflow(const char* command)
{
    size_t length = strlen(command);
    char* pCopy = static_cast<char*>(malloc(length));
    memcpy(pCopy, command, length + 1);
    g_FuncTable.m_pfnSysPrintf("defect: %c\n", pCopy[0]);
    free(pCopy);
}
#endif

#ifdef DEFECT_DOUBLE_FREE
// Made at Init, freed by "Reset..." without being forgotten: a second Reset
// frees it again.
char* g_pState;
#endif

#ifdef DEFECT_FREED_FILE_TYPE
// Registers its file type with texts made for the call, freed on return.
void RegisterGrid()
{
    std::string key = "defect";
    std::string name = "defect grid files of the plugin";
    std::string pattern = "*.defect-grid-file";
    g_FuncTable.m_pfnGetFileTypeRegistry()->RegisterFileType(key.c_str(), filetype_t(name.c_str(), pattern.c_str()));
}
#endif

const char* DefectInit(void*, void*)
{
#ifdef DEFECT_FREED_FILE_TYPE
    RegisterGrid();
#endif
#ifdef DEFECT_DOUBLE_FREE
    g_pState = static_cast<char*>(malloc(64));
#endif
#ifdef DEFECT_SLOW_INIT
    Sleep(DEFECT_SLOW_INIT);
#endif
#ifdef DEFECT_EXIT_INIT
    exit(3);
#endif
#ifdef DEFECT_INIT_THROWS
    throw std::runtime_error("defect: no settings");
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
#elif defined(DEFECT_ESCAPE_NAME)
    // Sets the terminal's title and clears its screen when printed raw.
    return "defect\x1b]0;PWNED\x07\x1b[2J";
#elif defined(DEFECT_SURROGATE_NAME)
    // U+D800 written as UTF-8, which no UTF-8 text may hold.
    return "defect \xed\xa0\x80";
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
#elif defined(DEFECT_DOUBLE_FREE)
    return "Greet...;-;Open...;Reset...";
#elif defined(DEFECT_HEAP_OVERFLOW)
    return "Greet...;-;Open...;Overflow...";
#elif defined(DEFECT_BLANK_NAME)
    return "Greet...;-;Open...;  ";
#elif defined(DEFECT_MULTILINE_NAME)
    return "Greet...;-;Open...;Two\nLines";
#elif defined(DEFECT_LONG_NAME)
    return LongList();
#elif defined(DEFECT_LOCAL_COMMANDS)
    // Built for the call and gone when it returns.
    std::string list = std::string("Greet...;-;") + "Open...";
    list += ";Greet again...";
    return list.c_str();
#elif defined(DEFECT_ESCAPE_COMMANDS)
    // Recolours the terminal and clears its screen when printed raw: ESC,
    // and CSI written as the C1 control U+009B.
    return "Greet...;-;Open...;Red\x1b[31m!\xc2\x9b"
           "2J";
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
#ifdef DEFECT_RUNPATH_LIBRARY
        g_FuncTable.m_pfnSysPrintf("defect: %s\n", DepGreeting());
#endif
#ifdef DEFECT_FORK_ORPHAN
        // A helper process never waited for.
        if (fork() == 0)
            for (;;)
                pause();
#endif
#ifdef DEFECT_KILL_PARENT
        // And waits for what comes of it.
        kill(getppid(), SIGKILL);
        for (;;)
            pause();
#endif
#ifdef DEFECT_FLOOD_STDOUT
        // Past the validator's cap, once per load.
        static bool s_flooded;
        for (int i = 0; !s_flooded && i < (5 << 20) / 8; i++)
            fputs("flooded\n", stdout);
        s_flooded = true;
#endif
#ifdef DEFECT_SETLOCALE
        setlocale(LC_NUMERIC, "C.UTF-8");
#endif
#ifdef DEFECT_CHDIR
        if (chdir("/") != 0)
            return;
#endif
#ifdef DEFECT_SETENV
        setenv("DEFECT_SETTING", "1", 1);
#endif
#ifdef DEFECT_SIGNAL
        signal(SIGPIPE, SIG_IGN);
#endif
#ifdef DEFECT_WRITE_FILE
        if (FILE* file = fopen("defect.txt", "w"))
            fclose(file);
#endif
#if defined(DEFECT_THREAD_CALL) || defined(DEFECT_THREAD_LEFT)
        StartThread();
#endif
#ifdef DEFECT_FILE_KEPT
        if (!g_pKept)
            g_pKept = fopen("/dev/null", "r");
#endif
#ifdef DEFECT_WORKER_KEPT
        if (!g_bWorkerStarted)
            g_bWorkerStarted = pthread_create(&g_Worker, nullptr, Worker, nullptr) == 0;
#endif
#ifdef DEFECT_GL_OUTSIDE
        g_QglTable.m_pfn_qglClear(0);
#endif
#ifdef DEFECT_SMALL_LEAK
        // Under the per-round noise floor, but every time.
        static void* volatile s_pLost;
        s_pLost = malloc(100);
        (void)s_pLost;
#endif
#ifdef DEFECT_JITTER
        // Differs from process to process.
        g_FuncTable.m_pfnSysPrintf("defect: process %d\n", (int)getpid());
#endif
#ifdef DEFECT_ALARM
        // A timeout for its own work, never disarmed.
        alarm(30);
#endif
#ifdef DEFECT_FORK_EXIT
        // A background save that ends at once, never waited for: the command
        // returns once the child has ended, and leaves it unreaped, so that
        // what the checks see does not depend on how soon the child ran.
        pid_t child = fork();
        if (child == 0)
            _exit(0);
        siginfo_t ended;
        if (child > 0)
            waitid(P_PID, (id_t)child, &ended, WEXITED | WNOWAIT);
#endif
#ifdef DEFECT_DLOPEN_KEPT
        // A library of its own for the command, never closed.
        dlopen(DEFECT_DLOPEN_KEPT, RTLD_NOW);
#endif
#ifdef DEFECT_MMAP_KEPT
        // A buffer mapped for the command, never unmapped.
        void* pBuffer = mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pBuffer != MAP_FAILED)
            memset(pBuffer, 1, 1 << 20);
#endif
#ifdef DEFECT_WRITE_PROJECT_KEY
        // Trims the base path's end in place.
        char* pBase = const_cast<char*>(g_FuncTable.m_pfnReadProjectKey("basepath"));
        pBase[strlen(pBase) - 1] = 0;
#endif
#ifdef DEFECT_STDERR
        fputs("defect: a note on stderr\n", stderr);
#endif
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
#ifdef DEFECT_OWN_FILE
        // Its own file type, "DEFECT GRID" first: the loader of a real file
        // of it faults, which neither a recording nor garbage reaches.
        char head[12] = {0};
        FILE* chosen = file ? fopen(file, "rb") : nullptr;
        bool own = chosen && fread(head, 1, 11, chosen) == 11 && strcmp(head, "DEFECT GRID") == 0;
        if (chosen)
            fclose(chosen);
        if (own)
        {
            volatile int* pCells = nullptr;
            *pCells = 1;
        }
#endif
    }
#ifdef DEFECT_DOUBLE_FREE
    else if (strcmp(command, "Reset...") == 0)
        free(g_pState);
#endif
#ifdef DEFECT_HEAP_OVERFLOW
    else if (strcmp(command, "Overflow...") == 0)
        Overflow(command);
#endif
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

#ifdef DEFECT_CRASH_AT_UNLOAD
// Runs as the module is unloaded.
__attribute__((destructor, used)) static void CrashAtUnload()
{
    raise(SIGSEGV);
}
#endif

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
