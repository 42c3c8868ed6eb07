/*
 * Puts a recording layer between a plugin and the host's GL functions. CheckedQglTable saves the
 * host's table and returns a copy whose listed entries point to generated wrappers. A wrapper
 * called on the host's thread reports to g_GLCheck, adds a line to the trace and then runs the
 * same member of the saved table. That table is one global shared by the wrappers, so it has to be
 * filled before a wrapper is called, and filling it again redirects wrappers already handed out.
 */
#include <stdio.h>

#include <string>
#include <type_traits>

#include "glcheck.h"
#include "validatorclient.h"
#include "viewproxies.h"

namespace
{

// The host's own table, which the checked entries run.
_VEKQglTable g_HostTable;

// Chosen for entries without parameters, such as End, where the argument pack is empty.
inline unsigned int FirstArgument()
{
    return 0;
}

// Gives OnCall one number whatever the signature: Begin passes its mode, while an entry that
// starts with a float or a pointer passes 0.
template <typename T, typename... Rest>
unsigned int FirstArgument(T first, Rest...)
{
    // The branch has to be chosen at compile time, because a pointer cast to unsigned int would
    // not compile on a 64-bit platform.
    if constexpr (std::is_integral_v<T>)
        return (unsigned int)first;
    else
        return 0;
}

// A glVertex's position to the check, which says whether it is finite;
// the other entries have none.
inline bool NotePoint(float x, float y, float z)
{
    // Packing the three floats lets both vertex forms reach the same OnPoint.
    const float position[3] = {x, y, z};
    return g_GLCheck.OnPoint(position);
}

inline bool NotePoint(const float* position)
{
    return g_GLCheck.OnPoint(position);
}

// Call names NotePoint for whatever signature it wraps, so this catch-all must exist for the
// others to compile. Color3f still matches the three-float overload; the kind test in Call is what
// keeps colours out of the point check.
template <typename... A>
bool NotePoint(A...)
{
    return true;
}

// Nine significant digits tell any two float values apart. A pointer is written as a star, since
// its address may differ between two runs that make the same calls.
template <typename T>
void TraceArgument(std::string& line, T value)
{
    // A 64-bit integer needs at most 20 characters with its sign, so 32 bytes also hold the space
    // and the terminator.
    char text[32];
    if constexpr (std::is_floating_point_v<T>)
        snprintf(text, sizeof text, " %.9g", (double)value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        snprintf(text, sizeof text, " %lld", (long long)value);
    else
        snprintf(text, sizeof text, " *");
    line += text;
}

template <typename... A>
void Trace(const char* name, A... args)
{
    // The size is tested before the line is added, so the text can pass TRACE_LIMIT by one line
    // and then stops growing.
    if (!g_pTrace || g_pTrace->gl.size() > TRACE_LIMIT)
        return;
    // The comma fold adds the arguments from left to right: Vertex3f(1, 0.5, 0) gives "glVertex3f
    // 1 0.5 0".
    std::string line = name;
    (TraceArgument(line, args), ...);
    g_pTrace->gl += line + "\n";
}

template <typename Info, typename T, T Member>
struct CCheckedEntry;

// Splits the member's type into result and arguments, so that Call has exactly the signature the
// table's slot needs. A plain function pointer carries no state, which is why the host's table is
// a global.
template <typename Info, typename R, typename... A, R (*_VEKQglTable::*Member)(A...)>
struct CCheckedEntry<Info, R (*_VEKQglTable::*)(A...), Member>
{
    static R Call(A... args)
    {
        // When this is false the call goes straight to the host, neither noted nor traced.
        if (OnHostThread(Info::Name()))
        {
            // Noting and tracing come before the point test, so a vertex that is held back still
            // appears in both.
            g_GLCheck.OnCall(Info::Kind(), Info::Name(), FirstArgument(args...));
            Trace(Info::Name(), args...);
            // A vertex that is not finite is the check's to report, in the
            // check that drew it; the host would report it on its own,
            // outside any check and naming the validator's proxy.
            if (Info::Kind() == QGL_POINT && !NotePoint(args...))
                return R();
        }
        return (g_HostTable.*Member)(args...);
    }
};

} // namespace

// Each entry m_pfn_qgl<NAME> tells the check "gl<NAME>" and its kind, then
// runs the host's entry.
#define CHECKED(NAME, KIND)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        struct Info                                                                                                    \
        {                                                                                                              \
            static const char* Name() { return "gl" #NAME; }                                                           \
            static EQglKind Kind() { return KIND; }                                                                    \
        };                                                                                                             \
        t.m_pfn_qgl##NAME =                                                                                            \
            &CCheckedEntry<Info, decltype(&_VEKQglTable::m_pfn_qgl##NAME), &_VEKQglTable::m_pfn_qgl##NAME>::Call;      \
    } while (0)

_VEKQglTable CheckedQglTable(const _VEKQglTable& host)
{
    g_HostTable = host;
    // Starting from a full copy keeps the host's own function in any entry not listed below.
    _VEKQglTable t = host;
    // Each use declares Info in its own block, so entries with the same signature still get
    // separate wrappers and names.
    CHECKED(Begin, QGL_BEGIN);
    CHECKED(End, QGL_END);
    CHECKED(PushAttrib, QGL_PUSHATTRIB);
    CHECKED(PopAttrib, QGL_POPATTRIB);
    CHECKED(MatrixMode, QGL_MATRIXMODE);
    CHECKED(PushMatrix, QGL_PUSHMATRIX);
    CHECKED(PopMatrix, QGL_POPMATRIX);
    // OpenGL allows the QGL_VERTEX calls between glBegin and glEnd; a display list may hold such
    // calls too.
    CHECKED(CallList, QGL_VERTEX);
    CHECKED(CallLists, QGL_VERTEX);
    CHECKED(Color3f, QGL_VERTEX);
    CHECKED(Color3fv, QGL_VERTEX);
    CHECKED(Color4f, QGL_VERTEX);
    CHECKED(Color4fv, QGL_VERTEX);
    CHECKED(Normal3f, QGL_VERTEX);
    CHECKED(TexCoord2f, QGL_VERTEX);
    CHECKED(TexCoord2fv, QGL_VERTEX);
    CHECKED(Vertex3f, QGL_POINT);
    CHECKED(Vertex3fv, QGL_POINT);
    CHECKED(AlphaFunc, QGL_OTHER);
    CHECKED(BindTexture, QGL_OTHER);
    CHECKED(BlendFunc, QGL_OTHER);
    CHECKED(Clear, QGL_OTHER);
    CHECKED(ClearColor, QGL_OTHER);
    CHECKED(ClearDepth, QGL_OTHER);
    CHECKED(ColorMask, QGL_OTHER);
    CHECKED(CopyTexSubImage2D, QGL_OTHER);
    CHECKED(CullFace, QGL_OTHER);
    CHECKED(DeleteLists, QGL_OTHER);
    CHECKED(DeleteTextures, QGL_OTHER);
    CHECKED(DepthFunc, QGL_OTHER);
    CHECKED(DepthMask, QGL_OTHER);
    CHECKED(Disable, QGL_OTHER);
    CHECKED(DisableClientState, QGL_OTHER);
    CHECKED(DrawBuffer, QGL_OTHER);
    CHECKED(DrawElements, QGL_OTHER);
    CHECKED(Enable, QGL_OTHER);
    CHECKED(EndList, QGL_OTHER);
    CHECKED(Finish, QGL_OTHER);
    CHECKED(Flush, QGL_OTHER);
    CHECKED(Fogf, QGL_OTHER);
    CHECKED(Fogfv, QGL_OTHER);
    CHECKED(FrontFace, QGL_OTHER);
    CHECKED(Frustum, QGL_OTHER);
    CHECKED(GenLists, QGL_OTHER);
    CHECKED(GenTextures, QGL_OTHER);
    CHECKED(GetDoublev, QGL_OTHER);
    CHECKED(GetError, QGL_OTHER);
    CHECKED(GetFloatv, QGL_OTHER);
    CHECKED(GetIntegerv, QGL_OTHER);
    CHECKED(GetString, QGL_OTHER);
    CHECKED(Hint, QGL_OTHER);
    CHECKED(IsEnabled, QGL_OTHER);
    CHECKED(Lightfv, QGL_OTHER);
    CHECKED(LineStipple, QGL_OTHER);
    CHECKED(LineWidth, QGL_OTHER);
    CHECKED(ListBase, QGL_OTHER);
    CHECKED(LoadIdentity, QGL_OTHER);
    CHECKED(LoadMatrixf, QGL_OTHER);
    CHECKED(Ortho, QGL_OTHER);
    CHECKED(RasterPos3f, QGL_OTHER);
    CHECKED(ReadBuffer, QGL_OTHER);
    CHECKED(ReadPixels, QGL_OTHER);
    CHECKED(Rectf, QGL_OTHER);
    CHECKED(Rotated, QGL_OTHER);
    CHECKED(Rotatef, QGL_OTHER);
    CHECKED(Scalef, QGL_OTHER);
    CHECKED(Scissor, QGL_OTHER);
    CHECKED(ShadeModel, QGL_OTHER);
    CHECKED(TexCoordPointer, QGL_OTHER);
    CHECKED(TexEnvf, QGL_OTHER);
    CHECKED(TexGenf, QGL_OTHER);
    CHECKED(TexImage1D, QGL_OTHER);
    CHECKED(TexImage2D, QGL_OTHER);
    CHECKED(TexParameterf, QGL_OTHER);
    CHECKED(TexParameterfv, QGL_OTHER);
    CHECKED(TexParameteri, QGL_OTHER);
    CHECKED(TexSubImage2D, QGL_OTHER);
    CHECKED(Translated, QGL_OTHER);
    CHECKED(Translatef, QGL_OTHER);
    CHECKED(VertexPointer, QGL_OTHER);
    CHECKED(Viewport, QGL_OTHER);
    // The macro puts "gl" before the name, so uLookAt is reported as gluLookAt, its GLU name.
    CHECKED(uLookAt, QGL_OTHER);
    CHECKED(uPerspective, QGL_OTHER);
    CHECKED(uPickMatrix, QGL_OTHER);
    // The window hooks bypass CCheckedEntry, so they are not traced as GL calls.
    t.m_pfnHookGL2DWindow = ValidatorHookGL2DWindow;
    t.m_pfnUnHookGL2DWindow = ValidatorUnHookGL2DWindow;
    t.m_pfnHookGL3DWindow = ValidatorHookGL3DWindow;
    t.m_pfnUnHookGL3DWindow = ValidatorUnHookGL3DWindow;
    return t;
}
