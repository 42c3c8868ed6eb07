#ifndef VEKHOST_GLCHECK_H
#define VEKHOST_GLCHECK_H

#include <string>
#include <vector>

#include "glstate.h"
#include "igl.h"

// How the checking layer treats a GL entry.
enum EQglKind
{
    QGL_OTHER,
    // May stand between glBegin and glEnd: vertices, colours, normals,
    // texture coordinates and display lists.
    QGL_VERTEX,
    // A vertex's position (glVertex), counted and looked at for NaN.
    QGL_POINT,
    QGL_BEGIN,
    QGL_END,
    QGL_PUSHATTRIB,
    QGL_POPATTRIB,
    QGL_MATRIXMODE,
    QGL_PUSHMATRIX,
    QGL_POPMATRIX
};

// Watches what each hooked window draws: glBegin and glEnd in pairs, nothing
// but vertex data between them, attribute and matrix pushes popped, and no
// GL error left behind. A window that leaves the state unbalanced is set
// right after its problem is noted, so that the next one is judged on its
// own.
class CGLCheck
{
public:
    // Where the redraws stand, e.g. "after command 'LOAD...'".
    void SetSituation(const std::string& situation) { mSituation = situation; }
    // The plugin command running, e.g. "command 'LOAD...'", or empty.
    void SetCommand(const std::string& command) { mCommand = command; }
    void BeginWindow(const std::string& label);
    void EndWindow();
    void OnCall(EQglKind kind, const char* name, unsigned int argument);
    // Whether the position is finite.
    bool OnPoint(const float position[3]);

    // Each problem once, as "<window and situation>: <what it did>".
    const std::vector<std::string>& BalanceProblems() const { return mBalance; }
    const std::vector<std::string>& ErrorProblems() const { return mErrors; }
    // GL state a window left changed after its draw ("left the line width
    // at 5 (was 1)").
    const std::vector<std::string>& StateProblems() const { return mStates; }
    // Vertices not finite (NaN or infinite), as "Draw3D of 3D window 1 after
    // VEKPlug_Init: drew 2 vertices that are not finite".
    const std::vector<std::string>& NonFiniteProblems() const { return mNonFinite; }
    // The GL calls made in a command outside any window's draw, each once:
    // "called glClear in command 'LOAD...'".
    const std::vector<std::string>& OutsideCalls() const { return mOutside; }
    int WindowDraws() const { return mDraws; }
    // Vertices drawn by the windows since the count was last taken.
    long TakeVertexCount()
    {
        long count = mVertices;
        mVertices = 0;
        return count;
    }
    void Reset();

private:
    // Notes a problem of the window being drawn; each window's problems of
    // a kind are reported together, once for the whole run.
    void Note(std::vector<std::string>& window, const std::string& what);
    void Report(std::vector<std::string>& problems, std::vector<std::string>& window);
    // Pops what the window left pushed and puts back the state it changed,
    // so that the host's state is as it was.
    void Restore();

    std::string mSituation;
    std::string mCommand;
    std::vector<std::string> mOutside;
    std::string mLabel;
    bool mbInWindow = false;
    bool mbInBegin = false;
    int mAttribPushes = 0;
    int mMatrixPushes[3] = {0, 0, 0};
    int mStartDepths[4] = {0, 0, 0, 0};
    int mMode = 0;
    int mDraws = 0;
    long mVertices = 0;
    long mNonFiniteInWindow = 0;
    CGLState mStartState;
    std::vector<std::string> mBalance;
    std::vector<std::string> mErrors;
    std::vector<std::string> mStates;
    std::vector<std::string> mNonFinite;
    std::vector<std::string> mWindowBalance;
    std::vector<std::string> mWindowErrors;
    std::vector<std::string> mWindowStates;
    std::vector<std::string> mWindowPoints;
};

extern CGLCheck g_GLCheck;

// Where the checked GL entries write the calls they see, one a line with its
// arguments (pointers as '*', as their addresses differ from run to run),
// and the console what it prints; null (the default) records nothing.
struct CTrace
{
    std::string gl;
    std::string console;
};
extern CTrace* g_pTrace;
// The most a trace keeps of each.
const size_t TRACE_LIMIT = 8u << 20;

// The GL table the validator hands to plugins: each GL entry tells the
// checking layer, then runs the host's own; the hook entries put the
// validator's window proxies in the host's views.
_VEKQglTable CheckedQglTable(const _VEKQglTable& host);

#endif
