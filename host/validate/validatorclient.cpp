/*
 * Stands between a plugin and the host's functions to record what the plugin calls and from which
 * thread. RequestAPI lets the base class fill the "brontel" table, saves a copy in g_HostEntries
 * and puts wrappers over five entries; a wrapper checks the thread with OnHostThread, may note its
 * call in g_HostActivity, and runs the saved entry. Calls of entries the host does not provide
 * arrive through a hook that lives as long as the client.
 */
#include "validatorclient.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "checkcontext.h"
#include "filetypetexts.h"
#include "gl/gltable.h"
#include "glcheck.h"
#include "projectkeypages.h"
#include "services/hosttable.h"

CHostActivity g_HostActivity;

namespace
{

// Guards g_HostActivity.foreignCalls, which any calling thread may append to.
std::mutex g_ForeignMutex;

} // namespace

// Console calls noted without growing the heap: the leak checks measure it
// around plugin calls, and a vector's growth would count as the plugin's.
const size_t CONSOLE_RANGES_KEPT = 4096;

void CHostActivity::Reset()
{
    consoleRanges.clear();
    consoleRanges.reserve(CONSOLE_RANGES_KEPT);
    // hostThread is not reset: it describes who calls the plugin, not what the plugin did.
    dialogsOpened = 0;
    unprovided.clear();
    g_FileTypeTexts.Clear();
    std::lock_guard<std::mutex> lock(g_ForeignMutex);
    foreignCalls.clear();
}

bool OnHostThread(const char* entry)
{
    // The usual case returns without taking the lock.
    if (pthread_equal(pthread_self(), g_HostActivity.hostThread))
        return true;
    std::lock_guard<std::mutex> lock(g_ForeignMutex);
    // The step is the host thread's, read unlocked: only for the message.
    std::string call = std::string(entry) + " in " + (CurrentCheck() ? CurrentCheck()->CurrentStep() : "");
    std::vector<std::string>& calls = g_HostActivity.foreignCalls;
    // The step is part of the compared text, so one entry called in two steps gives two lines, and
    // repeated calls within a step give one.
    if (std::find(calls.begin(), calls.end(), call) == calls.end())
        calls.push_back(call);
    return false;
}

namespace
{

// The host's own entries, which the wrapped ones run.
_VEKFuncTable_1 g_HostEntries;

off_t OutputPosition()
{
    // Buffered text must reach the descriptor first, or the offset would lag behind what was
    // printed. On a pipe or terminal lseek fails and gives -1.
    fflush(stdout);
    return lseek(STDOUT_FILENO, 0, SEEK_CUR);
}

void NoteConsole(off_t start)
{
    off_t end = OutputPosition();
    // A failed offset or a call that printed nothing leaves no range. Fifteen bytes written from
    // offset 120 are noted as {120, 135}.
    if (start >= 0 && end > start)
        g_HostActivity.consoleRanges.push_back({start, end});
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char small[1024];
    va_list copy;
    // The first vsnprintf uses up its argument list, so a second pass for long text needs one of
    // its own.
    va_copy(copy, args);
    int length = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    // The length leaves out the closing zero: 1024 characters do not fit in small, so text grows
    // to 1025 for the second pass and is then cut to 1024.
    if (length >= (int)sizeof small)
    {
        text.resize((size_t)length + 1);
        vsnprintf(&text[0], text.size(), format, args);
        text.resize((size_t)length);
    }
    else if (length > 0)
        text = small;
    va_end(args);
    // Noted, and still kept apart from the module's own output.
    OnHostThread("m_pfnSysPrintf");
    // The limit is tested before appending, so the last text may run past it.
    if (g_pTrace && g_pTrace->console.size() < TRACE_LIMIT)
        g_pTrace->console += text;
    off_t start = OutputPosition();
    // The text is already formatted; passing it through "%s" keeps a percent sign in it from being
    // read as a format again.
    g_HostEntries.m_pfnSysPrintf("%s", text.c_str());
    NoteConsole(start);
}

int ConsoleMessageBox(void* parent, const char* text, const char* caption, unsigned int type, const char* extra)
{
    OnHostThread("m_pfnMessageBox");
    off_t start = OutputPosition();
    int answer = g_HostEntries.m_pfnMessageBox(parent, text, caption, type, extra);
    NoteConsole(start);
    return answer;
}

const char* WatchedFileDialog(void* parent, int flag, const char* title, const char* path, const char* key)
{
    if (OnHostThread("m_pfnFileDialog"))
        g_HostActivity.dialogsOpened++;
    return g_HostEntries.m_pfnFileDialog(parent, flag, title, path, key);
}

// The host's registry, its calls checked for their thread.
class CCheckedFileTypes : public IFileTypeRegistry
{
public:
    void RegisterFileType(const char* key, filetype_t type) override
    {
        OnHostThread("IFileTypeRegistry::RegisterFileType");
        g_FileTypeTexts.Keep(key, type);
        mpHost->RegisterFileType(key, type);
    }
    IFileTypeRegistry* mpHost = nullptr;
};

CCheckedFileTypes g_FileTypes;

IFileTypeRegistry* CheckedFileTypeRegistry()
{
    OnHostThread("m_pfnGetFileTypeRegistry");
    // Set before the wrapper is handed out, since RegisterFileType goes through this pointer.
    g_FileTypes.mpHost = g_HostEntries.m_pfnGetFileTypeRegistry();
    return &g_FileTypes;
}

const char* CheckedReadProjectKey(const char* key)
{
    OnHostThread("m_pfnReadProjectKey");
    return ReadOnlyProjectKey(key, g_HostEntries.m_pfnReadProjectKey(key));
}

void NoteUnprovided(int position)
{
    char entry[32];
    snprintf(entry, sizeof entry, "m_pfnHostEntry%02d", position);
    // A call from another thread is that thread's fault, noted as such.
    if (!OnHostThread(entry))
        return;
    // Only the first call of an entry is kept, with its step. Position 7 is named
    // "m_pfnHostEntry07" in the thread check above.
    for (const auto& seen : g_HostActivity.unprovided)
        if (seen.first == position)
            return;
    g_HostActivity.unprovided.push_back({position, CurrentCheck() ? CurrentCheck()->CurrentStep() : ""});
}

} // namespace

CValidatorHostClient::CValidatorHostClient() : CVekHostClient(CheckedQglTable(HostQglTable()))
{
    SetUnprovidedEntryHook(NoteUnprovided);
}

CValidatorHostClient::~CValidatorHostClient()
{
    SetUnprovidedEntryHook(nullptr);
}

bool CValidatorHostClient::RequestAPI(APIDescriptor_t* pAPI)
{
    if (!CVekHostClient::RequestAPI(pAPI))
        return false;
    if (strcmp(pAPI->major_name, "brontel") == 0)
    {
        _VEKFuncTable_1* pTable = static_cast<_VEKFuncTable_1*>(pAPI->mpTable);
        // The copy must be taken before the entries are replaced, or each wrapper would call
        // itself without end.
        g_HostEntries = *pTable;
        pTable->m_pfnSysPrintf = ConsolePrintf;
        pTable->m_pfnMessageBox = ConsoleMessageBox;
        pTable->m_pfnFileDialog = WatchedFileDialog;
        pTable->m_pfnGetFileTypeRegistry = CheckedFileTypeRegistry;
        pTable->m_pfnReadProjectKey = CheckedReadProjectKey;
    }
    return true;
}
