#ifndef VEKPLUGIN_H
#define VEKPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#include "vektypes.h"

// Keeps the file types plugins offer in the host's file dialogs.
class IFileTypeRegistry
{
public:
    virtual void RegisterFileType(const char* key, filetype_t type) = 0;

protected:
    ~IFileTypeRegistry() {}
};

// Shows text under caption (type 0: a plain OK box; parent and extra may be
// null) and returns the button pressed.
typedef int (*PFN_VEKMESSAGEBOX)(void* parent, const char* text, const char* caption, unsigned int type,
                                 const char* extra);
// Asks for a file (flag 1: to open), starting in path, offering the types
// registered under key; returns the host's copy of the chosen path (valid
// until the next dialog, not to be freed), or null when cancelled.
typedef const char* (*PFN_VEKFILEDIALOG)(void* parent, int flag, const char* title, const char* path,
                                         const char* key);
// Prints on the host's console exactly as formatted; add your own "\n".
typedef void (*PFN_VEKSYSPRINTF)(const char* format, ...);
// The host's registry of dialog file types; never null. The registered
// texts must outlive the registration.
typedef IFileTypeRegistry* (*PFN_VEKGETFILETYPEREGISTRY)();
// The project's value of key (host-owned), or null when it has none.
typedef const char* (*PFN_VEKREADPROJECTKEY)(const char* key);

// The host's other services. Plugins of this project never call them, so they
// are named by position only; a host fills them with something safe to call.
typedef intptr_t (*PFN_VEKHOSTENTRY)();

// "brontel" API: the host's function table. The entries stand at fixed
// positions (given in the comments, counted from 1 after m_nSize).
struct _VEKFuncTable_1
{
    int m_nSize;
    PFN_VEKHOSTENTRY m_pfnHostEntry01; // 1
    PFN_VEKHOSTENTRY m_pfnHostEntry02; // 2
    PFN_VEKHOSTENTRY m_pfnHostEntry03; // 3
    PFN_VEKHOSTENTRY m_pfnHostEntry04; // 4
    PFN_VEKHOSTENTRY m_pfnHostEntry05; // 5
    PFN_VEKHOSTENTRY m_pfnHostEntry06; // 6
    PFN_VEKHOSTENTRY m_pfnHostEntry07; // 7
    PFN_VEKHOSTENTRY m_pfnHostEntry08; // 8
    PFN_VEKHOSTENTRY m_pfnHostEntry09; // 9
    PFN_VEKHOSTENTRY m_pfnHostEntry10; // 10
    PFN_VEKHOSTENTRY m_pfnHostEntry11; // 11
    PFN_VEKHOSTENTRY m_pfnHostEntry12; // 12
    PFN_VEKHOSTENTRY m_pfnHostEntry13; // 13
    PFN_VEKHOSTENTRY m_pfnHostEntry14; // 14
    PFN_VEKHOSTENTRY m_pfnHostEntry15; // 15
    PFN_VEKHOSTENTRY m_pfnHostEntry16; // 16
    PFN_VEKHOSTENTRY m_pfnHostEntry17; // 17
    PFN_VEKHOSTENTRY m_pfnHostEntry18; // 18
    PFN_VEKHOSTENTRY m_pfnHostEntry19; // 19
    PFN_VEKHOSTENTRY m_pfnHostEntry20; // 20
    PFN_VEKHOSTENTRY m_pfnHostEntry21; // 21
    PFN_VEKHOSTENTRY m_pfnHostEntry22; // 22
    PFN_VEKHOSTENTRY m_pfnHostEntry23; // 23
    PFN_VEKHOSTENTRY m_pfnHostEntry24; // 24
    PFN_VEKHOSTENTRY m_pfnHostEntry25; // 25
    PFN_VEKHOSTENTRY m_pfnHostEntry26; // 26
    PFN_VEKHOSTENTRY m_pfnHostEntry27; // 27
    PFN_VEKHOSTENTRY m_pfnHostEntry28; // 28
    PFN_VEKHOSTENTRY m_pfnHostEntry29; // 29
    PFN_VEKHOSTENTRY m_pfnHostEntry30; // 30
    PFN_VEKHOSTENTRY m_pfnHostEntry31; // 31
    PFN_VEKHOSTENTRY m_pfnHostEntry32; // 32
    PFN_VEKHOSTENTRY m_pfnHostEntry33; // 33
    PFN_VEKHOSTENTRY m_pfnHostEntry34; // 34
    PFN_VEKHOSTENTRY m_pfnHostEntry35; // 35
    PFN_VEKHOSTENTRY m_pfnHostEntry36; // 36
    PFN_VEKHOSTENTRY m_pfnHostEntry37; // 37
    PFN_VEKHOSTENTRY m_pfnHostEntry38; // 38
    PFN_VEKHOSTENTRY m_pfnHostEntry39; // 39
    PFN_VEKHOSTENTRY m_pfnHostEntry40; // 40
    PFN_VEKHOSTENTRY m_pfnHostEntry41; // 41
    PFN_VEKHOSTENTRY m_pfnHostEntry42; // 42
    PFN_VEKHOSTENTRY m_pfnHostEntry43; // 43
    PFN_VEKHOSTENTRY m_pfnHostEntry44; // 44
    PFN_VEKHOSTENTRY m_pfnHostEntry45; // 45
    PFN_VEKHOSTENTRY m_pfnHostEntry46; // 46
    PFN_VEKHOSTENTRY m_pfnHostEntry47; // 47
    PFN_VEKHOSTENTRY m_pfnHostEntry48; // 48
    PFN_VEKHOSTENTRY m_pfnHostEntry49; // 49
    PFN_VEKHOSTENTRY m_pfnHostEntry50; // 50
    PFN_VEKHOSTENTRY m_pfnHostEntry51; // 51
    PFN_VEKHOSTENTRY m_pfnHostEntry52; // 52
    PFN_VEKHOSTENTRY m_pfnHostEntry53; // 53
    PFN_VEKHOSTENTRY m_pfnHostEntry54; // 54
    PFN_VEKHOSTENTRY m_pfnHostEntry55; // 55
    PFN_VEKHOSTENTRY m_pfnHostEntry56; // 56
    PFN_VEKHOSTENTRY m_pfnHostEntry57; // 57
    PFN_VEKHOSTENTRY m_pfnHostEntry58; // 58
    PFN_VEKHOSTENTRY m_pfnHostEntry59; // 59
    PFN_VEKHOSTENTRY m_pfnHostEntry60; // 60
    PFN_VEKHOSTENTRY m_pfnHostEntry61; // 61
    PFN_VEKHOSTENTRY m_pfnHostEntry62; // 62
    PFN_VEKHOSTENTRY m_pfnHostEntry63; // 63
    PFN_VEKHOSTENTRY m_pfnHostEntry64; // 64
    PFN_VEKHOSTENTRY m_pfnHostEntry65; // 65
    PFN_VEKMESSAGEBOX m_pfnMessageBox; // 66
    PFN_VEKFILEDIALOG m_pfnFileDialog; // 67
    PFN_VEKHOSTENTRY m_pfnHostEntry68; // 68
    PFN_VEKHOSTENTRY m_pfnHostEntry69; // 69
    PFN_VEKHOSTENTRY m_pfnHostEntry70; // 70
    PFN_VEKHOSTENTRY m_pfnHostEntry71; // 71
    PFN_VEKHOSTENTRY m_pfnHostEntry72; // 72
    PFN_VEKHOSTENTRY m_pfnHostEntry73; // 73
    PFN_VEKHOSTENTRY m_pfnHostEntry74; // 74
    PFN_VEKHOSTENTRY m_pfnHostEntry75; // 75
    PFN_VEKHOSTENTRY m_pfnHostEntry76; // 76
    PFN_VEKHOSTENTRY m_pfnHostEntry77; // 77
    PFN_VEKSYSPRINTF m_pfnSysPrintf; // 78
    PFN_VEKHOSTENTRY m_pfnHostEntry79; // 79
    PFN_VEKHOSTENTRY m_pfnHostEntry80; // 80
    PFN_VEKHOSTENTRY m_pfnHostEntry81; // 81
    PFN_VEKHOSTENTRY m_pfnHostEntry82; // 82
    PFN_VEKHOSTENTRY m_pfnHostEntry83; // 83
    PFN_VEKHOSTENTRY m_pfnHostEntry84; // 84
    PFN_VEKHOSTENTRY m_pfnHostEntry85; // 85
    PFN_VEKHOSTENTRY m_pfnHostEntry86; // 86
    PFN_VEKHOSTENTRY m_pfnHostEntry87; // 87
    PFN_VEKHOSTENTRY m_pfnHostEntry88; // 88
    PFN_VEKHOSTENTRY m_pfnHostEntry89; // 89
    PFN_VEKHOSTENTRY m_pfnHostEntry90; // 90
    PFN_VEKHOSTENTRY m_pfnHostEntry91; // 91
    PFN_VEKHOSTENTRY m_pfnHostEntry92; // 92
    PFN_VEKHOSTENTRY m_pfnHostEntry93; // 93
    PFN_VEKHOSTENTRY m_pfnHostEntry94; // 94
    PFN_VEKHOSTENTRY m_pfnHostEntry95; // 95
    PFN_VEKGETFILETYPEREGISTRY m_pfnGetFileTypeRegistry; // 96
    PFN_VEKREADPROJECTKEY m_pfnReadProjectKey; // 97
    PFN_VEKHOSTENTRY m_pfnHostEntry98; // 98
};

// The entries stand one pointer apart, so that an entry can be reached by
// its position.
static_assert(offsetof(_VEKFuncTable_1, m_pfnMessageBox) ==
                  offsetof(_VEKFuncTable_1, m_pfnHostEntry01) + 65 * sizeof(PFN_VEKHOSTENTRY),
              "entry 66");
static_assert(offsetof(_VEKFuncTable_1, m_pfnFileDialog) ==
                  offsetof(_VEKFuncTable_1, m_pfnHostEntry01) + 66 * sizeof(PFN_VEKHOSTENTRY),
              "entry 67");
static_assert(offsetof(_VEKFuncTable_1, m_pfnSysPrintf) ==
                  offsetof(_VEKFuncTable_1, m_pfnHostEntry01) + 77 * sizeof(PFN_VEKHOSTENTRY),
              "entry 78");
static_assert(offsetof(_VEKFuncTable_1, m_pfnGetFileTypeRegistry) ==
                  offsetof(_VEKFuncTable_1, m_pfnHostEntry01) + 95 * sizeof(PFN_VEKHOSTENTRY),
              "entry 96");
static_assert(offsetof(_VEKFuncTable_1, m_pfnReadProjectKey) ==
                  offsetof(_VEKFuncTable_1, m_pfnHostEntry01) + 96 * sizeof(PFN_VEKHOSTENTRY),
              "entry 97");
static_assert(sizeof(_VEKFuncTable_1) == offsetof(_VEKFuncTable_1, m_pfnHostEntry01) + 98 * sizeof(PFN_VEKHOSTENTRY),
              "98 entries");

#if defined(__i386__)
static_assert(sizeof(_VEKFuncTable_1) == 396, "the host table is 396 bytes in the 32-bit reference build");
#endif

#endif
