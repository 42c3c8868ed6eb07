/*
 * Records what a plugin calls and plays back configured answers. The constructor fills the two
 * tables with the free functions below, which get no host argument and so reach the current host
 * through g_pHost, noting their calls in its members. Hook calls also keep the window pointer, and
 * Redraw2D and Redraw3D run the hooked windows. The host has to outlive any call through its
 * tables, as the destructor clears g_pHost.
 */
#include "fake_host.h"

#include <assert.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <ostream>

namespace
{

CFakeHost* g_pHost;

FakeText_t text_of(const char* text)
{
    // Keeps null apart from an empty string: null becomes nullopt, "" a string of length 0. The
    // text is copied, so the record stays valid when the caller's buffer is gone.
    return text ? FakeText_t(text) : std::nullopt;
}

class CFakeFileTypeRegistry : public IFileTypeRegistry
{
public:
    void RegisterFileType(const char* key, filetype_t type) override
    {
        // Storing the fetch count now lets a test tell whether the registry was fetched again
        // between registrations: two types after one fetch both hold 1.
        g_pHost->mFileTypes.push_back({text_of(key), text_of(type.name), text_of(type.pattern), g_pHost->mRegistryFetches});
    }
};

CFakeFileTypeRegistry g_Registry;

void record(const char* name, unsigned int value, std::vector<float> floats, const void* pointer)
{
    g_pHost->mGL.push_back(FakeGL(name, value, std::move(floats), pointer));
}

void SysPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Formatting consumes a va_list, so the measuring pass gets its own copy and args stays fresh
    // for the second.
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // For a text of 8 characters the string has length 8 and vsnprintf is told 9, so the
    // terminator lands on the string's own. A formatting error gives a negative length, which is
    // recorded as an empty text.
    std::string text(length > 0 ? length : 0, '\0');
    vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);
    g_pHost->mConsole.push_back(text);
}

int MessageBox(void* parent, const char* text, const char* caption, unsigned int type, const char* extra)
{
    g_pHost->mMessageBoxes.push_back({parent, text_of(text), text_of(caption), type, text_of(extra)});
    return 0;
}

const char* FileDialog(void* parent, int flag, const char* title, const char* path, const char* key)
{
    g_pHost->mFileDialogs.push_back({parent, flag, text_of(title), text_of(path), text_of(key)});
    return g_pHost->mFileDialogAnswer;
}

IFileTypeRegistry* GetFileTypeRegistry()
{
    g_pHost->mRegistryFetches++;
    return &g_Registry;
}

const char* ReadProjectKey(const char* key)
{
    g_pHost->mProjectKeyReads.push_back(text_of(key));
    // A null key is recorded too, but must not reach the lookup, which would build a std::string
    // from it.
    if (!key)
        return nullptr;
    auto it = g_pHost->mProjectKeys.find(key);
    // The returned pointer belongs to the map entry and is good until a test changes or removes
    // that key.
    return it == g_pHost->mProjectKeys.end() ? nullptr : it->second.c_str();
}

void Begin(unsigned int mode)
{
    record("Begin", mode, {}, nullptr);
}

void Color4f(float red, float green, float blue, float alpha)
{
    record("Color4f", 0, {red, green, blue, alpha}, nullptr);
}

void End()
{
    record("End", 0, {}, nullptr);
}

void PopAttrib()
{
    record("PopAttrib", 0, {}, nullptr);
}

void PushAttrib(unsigned int mask)
{
    record("PushAttrib", mask, {}, nullptr);
}

void Vertex3fv(const float* v)
{
    // Copies the three floats now, because the buffer may be freed or reloaded before a test
    // compares them.
    record("Vertex3fv", 0, {v[0], v[1], v[2]}, v);
}

template <class Window> void unhook(std::vector<Window*>& hooked, Window* pWindow)
{
    // Removes the first match, so a window hooked twice stays hooked once; one that isn't hooked
    // is ignored.
    auto it = std::find(hooked.begin(), hooked.end(), pWindow);
    if (it != hooked.end())
        hooked.erase(it);
}

void HookGL2DWindow(IGL2DWindow* pWindow)
{
    record("HookGL2DWindow", 0, {}, pWindow);
    g_pHost->mHooked2D.push_back(pWindow);
}

void UnHookGL2DWindow(IGL2DWindow* pWindow)
{
    record("UnHookGL2DWindow", 0, {}, pWindow);
    unhook(g_pHost->mHooked2D, pWindow);
}

void HookGL3DWindow(IGL3DWindow* pWindow)
{
    record("HookGL3DWindow", 0, {}, pWindow);
    g_pHost->mHooked3D.push_back(pWindow);
}

void UnHookGL3DWindow(IGL3DWindow* pWindow)
{
    record("UnHookGL3DWindow", 0, {}, pWindow);
    unhook(g_pHost->mHooked3D, pWindow);
}

} // namespace

bool FakeGLCall_s::operator==(const FakeGLCall_s& other) const
{
    return name == other.name && value == other.value && floats == other.floats && pointer == other.pointer;
}

void PrintTo(const FakeGLCall_t& call, std::ostream* os)
{
    *os << call.name << "(" << call.value;
    for (float f : call.floats)
        *os << ", " << f;
    *os << ", " << call.pointer << ")";
}

FakeGLCall_t FakeGL(const std::string& name, unsigned int value, std::vector<float> floats, const void* pointer)
{
    return {name, value, std::move(floats), pointer};
}

CFakeHost::CFakeHost() : mFileDialogAnswer(nullptr), mRegistryFetches(0)
{
    assert(!g_pHost && "one fake host at a time");
    g_pHost = this;
    memset(&mFuncTable, 0, sizeof(mFuncTable));
    mFuncTable.m_nSize = sizeof(mFuncTable);
    mFuncTable.m_pfnMessageBox = MessageBox;
    mFuncTable.m_pfnFileDialog = FileDialog;
    mFuncTable.m_pfnSysPrintf = SysPrintf;
    mFuncTable.m_pfnGetFileTypeRegistry = GetFileTypeRegistry;
    mFuncTable.m_pfnReadProjectKey = ReadProjectKey;
    memset(&mQglTable, 0, sizeof(mQglTable));
    mQglTable.m_nSize = sizeof(mQglTable);
    mQglTable.m_pfn_qglBegin = Begin;
    mQglTable.m_pfn_qglColor4f = Color4f;
    mQglTable.m_pfn_qglEnd = End;
    mQglTable.m_pfn_qglPopAttrib = PopAttrib;
    mQglTable.m_pfn_qglPushAttrib = PushAttrib;
    mQglTable.m_pfn_qglVertex3fv = Vertex3fv;
    mQglTable.m_pfnHookGL2DWindow = HookGL2DWindow;
    mQglTable.m_pfnUnHookGL2DWindow = UnHookGL2DWindow;
    mQglTable.m_pfnHookGL3DWindow = HookGL3DWindow;
    mQglTable.m_pfnUnHookGL3DWindow = UnHookGL3DWindow;
}

CFakeHost::~CFakeHost()
{
    g_pHost = nullptr;
}

void CFakeHost::Redraw2D(VIEWTYPE vt)
{
    // Walks a copy of the list, since a window that hooks or unhooks while drawing would
    // invalidate the iterators. A window unhooked during the pass is still drawn in it.
    for (IGL2DWindow* pWindow : std::vector<IGL2DWindow*>(mHooked2D))
        pWindow->Draw2D(vt);
}

void CFakeHost::Redraw3D()
{
    for (IGL3DWindow* pWindow : std::vector<IGL3DWindow*>(mHooked3D))
        pWindow->Draw3D();
}

std::string CFakeHost::ConsoleText() const
{
    std::string text;
    for (const std::string& line : mConsole)
        text += line;
    return text;
}

void CFakeHost::ClearCalls()
{
    mConsole.clear();
    mMessageBoxes.clear();
    mFileDialogs.clear();
    mProjectKeyReads.clear();
    mFileTypes.clear();
    mRegistryFetches = 0;
    mGL.clear();
}
