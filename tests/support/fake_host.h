#ifndef FAKE_HOST_H
#define FAKE_HOST_H

// A stand-in for the editor host, for tests. Its function table ("brontel")
// and GL table ("qgl") record every call a plugin makes through the entries
// the plugin uses, with the call's arguments; the other entries stay null.
//
// Only one CFakeHost exists at a time: the tables' entries are plain functions
// that forward to it. Copy mFuncTable and
// mQglTable into the plugin's tables (or hand them out through a provider's
// RequestAPI), configure the answers, run the plugin, then look at what was
// recorded.

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "igl.h"
#include "vekplugin.h"

// A text argument as the host received it: nullopt for a null pointer.
typedef std::optional<std::string> FakeText_t;

typedef struct FakeMessageBox_s
{
    void* parent;
    FakeText_t text;
    FakeText_t caption;
    unsigned int type;
    FakeText_t extra;
} FakeMessageBox_t;

typedef struct FakeFileDialog_s
{
    void* parent;
    int flag;
    FakeText_t title;
    FakeText_t path;
    FakeText_t key;
} FakeFileDialog_t;

// One RegisterFileType call, with how many times the registry had been
// fetched when it was made.
typedef struct FakeFileType_s
{
    FakeText_t key;
    FakeText_t name;
    FakeText_t pattern;
    int fetches;
} FakeFileType_t;

// One call of a GL entry or view hook: its name as the entry's OpenGL call
// ("Begin", "Vertex3fv", "HookGL3DWindow", ...), the integer argument of
// PushAttrib and Begin, the floats of Color4f and the three floats Vertex3fv
// points at, and the pointer argument of Vertex3fv and of the hooks.
typedef struct FakeGLCall_s
{
    std::string name;
    unsigned int value;
    std::vector<float> floats;
    const void* pointer;

    bool operator==(const FakeGLCall_s& other) const;
} FakeGLCall_t;

// Lets GoogleTest show a GL call in a failure message.
void PrintTo(const FakeGLCall_t& call, std::ostream* os);

FakeGLCall_t FakeGL(const std::string& name, unsigned int value = 0, std::vector<float> floats = {},
                    const void* pointer = nullptr);

class CFakeHost
{
public:
    CFakeHost();
    ~CFakeHost();
    CFakeHost(const CFakeHost&) = delete;
    CFakeHost& operator=(const CFakeHost&) = delete;

    // Calls Draw2D or Draw3D on every window hooked and not unhooked, in the
    // order they were hooked, as a redraw of such a view would.
    void Redraw2D(VIEWTYPE vt);
    void Redraw3D();

    // The console as one text: every print call's output in order.
    std::string ConsoleText() const;

    // Forgets every recorded call; configuration and hooks stay.
    void ClearCalls();

    _VEKFuncTable_1 mFuncTable;
    _VEKQglTable mQglTable;

    // Answers: the file dialog's chosen path (null: the user cancels), and
    // the project's keys (a key not in the map reads as null).
    const char* mFileDialogAnswer;
    std::map<std::string, std::string> mProjectKeys;

    std::vector<std::string> mConsole;
    std::vector<FakeMessageBox_t> mMessageBoxes;
    std::vector<FakeFileDialog_t> mFileDialogs;
    std::vector<FakeText_t> mProjectKeyReads;
    std::vector<FakeFileType_t> mFileTypes;
    int mRegistryFetches;
    std::vector<FakeGLCall_t> mGL;
    std::vector<IGL2DWindow*> mHooked2D;
    std::vector<IGL3DWindow*> mHooked3D;
};

#endif
