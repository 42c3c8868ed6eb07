/*
 * Judges the GL calls a hooked window makes against the state it was handed. BeginWindow records
 * the stack depths and state as a baseline, OnCall and OnPoint tally what the window does, and
 * EndWindow turns the tallies into texts, has Restore undo what was left, and files at most one
 * problem per kind. A call that comes while no window is open goes to the list of outside calls
 * instead, if a command is named. BeginWindow and EndWindow must come in pairs with a GL context
 * current, since both query GL.
 */
#include "glcheck.h"

#include <GL/gl.h>

#include <math.h>

#include <algorithm>

#include "gl/glenums.h"

CGLCheck g_GLCheck;
CTrace* g_pTrace = nullptr;

namespace
{

// The attribute stack stands first, so the depth of the matrix stack MATRIX_MODES[i] is found at
// index i + 1 here and in mStartDepths.
const GLenum DEPTH_QUERIES[4] = {GL_ATTRIB_STACK_DEPTH, GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH,
                                 GL_TEXTURE_STACK_DEPTH};
const GLenum MATRIX_MODES[3] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
const char* const MATRIX_NAMES[3] = {"modelview", "projection", "texture"};

// A mode outside the table counts as index 0, modelview, so the result can index the three-element
// arrays unchecked.
int MatrixIndex(int mode)
{
    for (int i = 0; i < 3; i++)
        if ((int)MATRIX_MODES[i] == mode)
            return i;
    return 0;
}

int GetInteger(GLenum name)
{
    // glGetIntegerv writes nothing when it fails, so the zero is what a failed query returns.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::string Times(int n)
{
    return n == 1 ? "once" : std::to_string(n) + " times";
}

std::string ErrorName(GLenum error)
{
    const char* name = GLEnumName(error);
    return name ? name : std::to_string(error);
}

} // namespace

void CGLCheck::Reset()
{
    mBalance.clear();
    mErrors.clear();
    mOutside.clear();
    mStates.clear();
    mNonFinite.clear();
    mDraws = 0;
    mVertices = 0;
}

// Keeps the order in which things were first seen. A window that makes the same mistake on each
// turn of a loop gets one entry.
void CGLCheck::Note(std::vector<std::string>& window, const std::string& what)
{
    if (std::find(window.begin(), window.end(), what) == window.end())
        window.push_back(what);
}

// Joins the window's notes into one text, as "label situation: first; second", and empties the
// list for the next window. Duplicates are judged by the whole text, so the same mistake after
// another command is a problem of its own.
void CGLCheck::Report(std::vector<std::string>& problems, std::vector<std::string>& window)
{
    if (window.empty())
        return;
    std::string problem = mLabel + (mSituation.empty() ? "" : " " + mSituation) + ":";
    for (size_t i = 0; i < window.size(); i++)
        problem += (i == 0 ? " " : "; ") + window[i];
    window.clear();
    if (std::find(problems.begin(), problems.end(), problem) == problems.end())
        problems.push_back(problem);
}

void CGLCheck::BeginWindow(const std::string& label)
{
    // GL keeps error flags until they are read; those raised before this window must not be blamed
    // on it.
    while (glGetError() != GL_NO_ERROR)
        ;
    mLabel = label;
    mbInWindow = true;
    mbInBegin = false;
    mAttribPushes = 0;
    std::fill(mMatrixPushes, mMatrixPushes + 3, 0);
    // The depths are measured rather than assumed to be zero: a matrix stack has depth 1 at rest,
    // and the host may have pushes of its own that Restore must not pop.
    for (int i = 0; i < 4; i++)
        mStartDepths[i] = GetInteger(DEPTH_QUERIES[i]);
    mMode = GetInteger(GL_MATRIX_MODE);
    mStartState = TakeGLState();
    mNonFiniteInWindow = 0;
    mDraws++;
}

void CGLCheck::OnCall(EQglKind kind, const char* name, unsigned int argument)
{
    // Calls outside a window leave the counters alone, and without a running command they are not
    // noted either.
    if (!mbInWindow)
    {
        if (!mCommand.empty())
            Note(mOutside, std::string("called ") + name + " in " + mCommand);
        return;
    }
    // Only vertex data and glEnd may follow an open glBegin. The call is noted here and still goes
    // through the switch below.
    if (mbInBegin && kind != QGL_VERTEX && kind != QGL_POINT && kind != QGL_END)
        Note(mWindowBalance, kind == QGL_BEGIN ? "called glBegin inside glBegin (glEnd first)"
                                         : std::string("called ") + name + " between glBegin and glEnd");
    switch (kind)
    {
    case QGL_BEGIN:
        mbInBegin = true;
        break;
    case QGL_END:
        if (!mbInBegin)
            Note(mWindowBalance, "called glEnd without glBegin");
        mbInBegin = false;
        break;
    case QGL_PUSHATTRIB:
        mAttribPushes++;
        break;
    case QGL_POPATTRIB:
        mAttribPushes--;
        break;
    case QGL_MATRIXMODE:
        mMode = (int)argument;
        break;
    case QGL_PUSHMATRIX:
        // Counted per stack, as a push on one matrix is not undone by a pop on another. The count
        // is net: two pushes and one pop leave 1, which EndWindow words as "once more than it
        // popped".
        mMatrixPushes[MatrixIndex(mMode)]++;
        break;
    case QGL_POPMATRIX:
        mMatrixPushes[MatrixIndex(mMode)]--;
        break;
    default:
        break;
    }
}

bool CGLCheck::OnPoint(const float position[3])
{
    bool finite = isfinite(position[0]) && isfinite(position[1]) && isfinite(position[2]);
    // The caller gets its answer outside a window too, but only a window's vertices are counted.
    if (!mbInWindow)
        return finite;
    mVertices++;
    if (!finite)
        mNonFiniteInWindow++;
    return finite;
}

void CGLCheck::EndWindow()
{
    mbInWindow = false;
    // GL refuses state queries and glGetError between glBegin and glEnd, so an open pair is closed
    // before anything below asks GL.
    if (mbInBegin)
    {
        Note(mWindowBalance, "left glBegin open (call glEnd before returning)");
        glEnd();
        mbInBegin = false;
    }
    if (mAttribPushes > 0)
        Note(mWindowBalance, "pushed attributes " + Times(mAttribPushes) + " more than it popped (glPushAttrib without glPopAttrib)");
    else if (mAttribPushes < 0)
        Note(mWindowBalance, "popped attributes " + Times(-mAttribPushes) + " more than it pushed (glPopAttrib without glPushAttrib)");
    for (int i = 0; i < 3; i++)
    {
        std::string matrix = std::string(MATRIX_NAMES[i]) + " matrix ";
        if (mMatrixPushes[i] > 0)
            Note(mWindowBalance, "pushed the " + matrix + Times(mMatrixPushes[i]) + " more than it popped (glPushMatrix without glPopMatrix)");
        else if (mMatrixPushes[i] < 0)
            Note(mWindowBalance, "popped the " + matrix + Times(-mMatrixPushes[i]) + " more than it pushed (glPopMatrix without glPushMatrix)");
    }
    // glGetError gives one flag at a time, hence the loop. It must run before Restore, which
    // discards the errors pending at its end.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        Note(mWindowErrors, "left the GL error " + ErrorName(error) + " (glGetError after its draw)");
    if (mNonFiniteInWindow > 0)
        Note(mWindowPoints, "drew " + std::to_string(mNonFiniteInWindow) +
                                (mNonFiniteInWindow == 1 ? " vertex that is" : " vertices that are") +
                                " not finite (NaN or infinite)");
    // Restore comes before the reports because it fills mWindowStates.
    Restore();
    Report(mBalance, mWindowBalance);
    Report(mErrors, mWindowErrors);
    Report(mStates, mWindowStates);
    Report(mNonFinite, mWindowPoints);
}

void CGLCheck::Restore()
{
    // The mode as the window left it, before the pops below change it.
    int leftMode = GetInteger(GL_MATRIX_MODE);
    // Attributes go first, since glPopAttrib can itself bring back a matrix mode. With a start
    // depth of 0 and a depth of 2 now, it pops twice.
    while (GetInteger(GL_ATTRIB_STACK_DEPTH) > mStartDepths[0])
        glPopAttrib();
    for (int i = 0; i < 3; i++)
    {
        // glPopMatrix works on the stack of the current mode, so the mode is chosen before each
        // stack is popped.
        glMatrixMode(MATRIX_MODES[i]);
        while (GetInteger(DEPTH_QUERIES[i + 1]) > mStartDepths[i + 1])
            glPopMatrix();
    }
    // Without this the comparison would see GL_TEXTURE, the loop's last mode, instead of the
    // window's own.
    glMatrixMode(leftMode);
    // What is still changed once the pushes are popped was left so by the
    // window itself.
    for (const std::string& change : GLStateChanges(mStartState, TakeGLState()))
        Note(mWindowStates, change);
    // Only after the comparison, which would otherwise find nothing changed.
    RestoreGLState(mStartState);
    while (glGetError() != GL_NO_ERROR)
        ;
}
