// SPDX-License-Identifier: MIT
#ifndef VEKPLUGIN_H
#define VEKPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#include "vektypes.h"

/// @file vekplugin.h
/// The "brontel" API: the host's function table, which the host fills for
/// every plugin that requires it.

/// Keeps the file types plugins offer in the host's file dialogs.
class IFileTypeRegistry
{
public:
    /// Offers type in every file dialog opened with key; vekhost lists them
    /// in its prompt and with --file-types.
    virtual void RegisterFileType(const char* key, filetype_t type) = 0;

protected:
    ~IFileTypeRegistry() {}
};

/// Shows text under caption (type 0: a plain OK box; parent and extra may be
/// null) and returns the button pressed.
typedef int (*PFN_VEKMESSAGEBOX)(void* parent, const char* text, const char* caption, unsigned int type,
                                 const char* extra);
/// Asks for a file (flag 1: to open), starting in path, offering the types
/// registered under key; returns the host's copy of the chosen path (valid
/// until the next dialog, not to be freed), or null when cancelled.
typedef const char* (*PFN_VEKFILEDIALOG)(void* parent, int flag, const char* title, const char* path,
                                         const char* key);
/// Prints on the host's console exactly as formatted; add your own "\n".
typedef void (*PFN_VEKSYSPRINTF)(const char* format, ...);
/// The host's registry of dialog file types; never null. The registered
/// texts must outlive the registration.
typedef IFileTypeRegistry* (*PFN_VEKGETFILETYPEREGISTRY)();
/// The project's value of key (host-owned), or null when it has none.
typedef const char* (*PFN_VEKREADPROJECTKEY)(const char* key);

/// The host's other services. Plugins of this project never call them, so they
/// are named by position only; a host fills them with something safe to call.
typedef intptr_t (*PFN_VEKHOSTENTRY)();

/// "brontel" API: the host's function table. The entries stand at fixed
/// positions (given in the comments, counted from 1 after m_nSize).
struct _VEKFuncTable_1
{
    /// sizeof(_VEKFuncTable_1), set by the host; a requirer of another size is refused.
    int m_nSize;
    /// 1: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry01; // 1
    /// 2: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry02; // 2
    /// 3: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry03; // 3
    /// 4: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry04; // 4
    /// 5: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry05; // 5
    /// 6: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry06; // 6
    /// 7: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry07; // 7
    /// 8: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry08; // 8
    /// 9: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry09; // 9
    /// 10: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry10; // 10
    /// 11: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry11; // 11
    /// 12: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry12; // 12
    /// 13: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry13; // 13
    /// 14: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry14; // 14
    /// 15: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry15; // 15
    /// 16: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry16; // 16
    /// 17: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry17; // 17
    /// 18: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry18; // 18
    /// 19: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry19; // 19
    /// 20: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry20; // 20
    /// 21: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry21; // 21
    /// 22: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry22; // 22
    /// 23: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry23; // 23
    /// 24: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry24; // 24
    /// 25: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry25; // 25
    /// 26: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry26; // 26
    /// 27: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry27; // 27
    /// 28: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry28; // 28
    /// 29: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry29; // 29
    /// 30: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry30; // 30
    /// 31: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry31; // 31
    /// 32: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry32; // 32
    /// 33: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry33; // 33
    /// 34: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry34; // 34
    /// 35: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry35; // 35
    /// 36: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry36; // 36
    /// 37: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry37; // 37
    /// 38: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry38; // 38
    /// 39: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry39; // 39
    /// 40: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry40; // 40
    /// 41: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry41; // 41
    /// 42: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry42; // 42
    /// 43: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry43; // 43
    /// 44: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry44; // 44
    /// 45: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry45; // 45
    /// 46: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry46; // 46
    /// 47: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry47; // 47
    /// 48: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry48; // 48
    /// 49: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry49; // 49
    /// 50: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry50; // 50
    /// 51: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry51; // 51
    /// 52: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry52; // 52
    /// 53: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry53; // 53
    /// 54: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry54; // 54
    /// 55: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry55; // 55
    /// 56: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry56; // 56
    /// 57: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry57; // 57
    /// 58: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry58; // 58
    /// 59: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry59; // 59
    /// 60: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry60; // 60
    /// 61: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry61; // 61
    /// 62: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry62; // 62
    /// 63: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry63; // 63
    /// 64: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry64; // 64
    /// 65: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry65; // 65
    /// 66: a message box; vekhost prints "[caption]" and the text on standard output and returns 1.
    PFN_VEKMESSAGEBOX m_pfnMessageBox; // 66
    /// 67: a file to open; vekhost returns the load or answer file, asks on a terminal or in the window, or null.
    PFN_VEKFILEDIALOG m_pfnFileDialog; // 67
    /// 68: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry68; // 68
    /// 69: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry69; // 69
    /// 70: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry70; // 70
    /// 71: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry71; // 71
    /// 72: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry72; // 72
    /// 73: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry73; // 73
    /// 74: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry74; // 74
    /// 75: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry75; // 75
    /// 76: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry76; // 76
    /// 77: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry77; // 77
    /// 78: console output; vekhost writes the text to standard output as formatted and flushes it.
    PFN_VEKSYSPRINTF m_pfnSysPrintf; // 78
    /// 79: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry79; // 79
    /// 80: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry80; // 80
    /// 81: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry81; // 81
    /// 82: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry82; // 82
    /// 83: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry83; // 83
    /// 84: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry84; // 84
    /// 85: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry85; // 85
    /// 86: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry86; // 86
    /// 87: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry87; // 87
    /// 88: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry88; // 88
    /// 89: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry89; // 89
    /// 90: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry90; // 90
    /// 91: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry91; // 91
    /// 92: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry92; // 92
    /// 93: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry93; // 93
    /// 94: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry94; // 94
    /// 95: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry95; // 95
    /// 96: the dialogs' file types; vekhost returns its registry (never null), listed by --file-types.
    PFN_VEKGETFILETYPEREGISTRY m_pfnGetFileTypeRegistry; // 96
    /// 97: a project setting; vekhost returns its --key value ("basepath": its folder and '/') or null.
    PFN_VEKREADPROJECTKEY m_pfnReadProjectKey; // 97
    /// 98: an editor service; not provided: vekhost says so on standard error and returns 0.
    PFN_VEKHOSTENTRY m_pfnHostEntry98; // 98
};

// The entries stand one pointer apart, so that an entry can be reached by
// its position: entry n is n - 1 pointers past the first.
/// @cond
#define VEK_ENTRY_AT(n) (offsetof(_VEKFuncTable_1, m_pfnHostEntry01) + (n - 1) * sizeof(PFN_VEKHOSTENTRY))
#define VEK_ASSERT_ENTRY(field, n) static_assert(offsetof(_VEKFuncTable_1, field) == VEK_ENTRY_AT(n), "entry " #n)
VEK_ASSERT_ENTRY(m_pfnMessageBox, 66);
VEK_ASSERT_ENTRY(m_pfnFileDialog, 67);
VEK_ASSERT_ENTRY(m_pfnSysPrintf, 78);
VEK_ASSERT_ENTRY(m_pfnGetFileTypeRegistry, 96);
VEK_ASSERT_ENTRY(m_pfnReadProjectKey, 97);
// The table ends where a 99th entry would stand.
static_assert(sizeof(_VEKFuncTable_1) == VEK_ENTRY_AT(99), "98 entries");
#undef VEK_ASSERT_ENTRY
#undef VEK_ENTRY_AT
/// @endcond

#if defined(__i386__)
static_assert(sizeof(_VEKFuncTable_1) == 396, "the host table is 396 bytes in the 32-bit reference build");
#endif

#endif
