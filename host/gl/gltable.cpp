/*
 * Builds the table of GL entry points that plugins call. Each GL entry is a Traced wrapper, made
 * for that entry alone by its local Info type, that deals with printing and argument checks and
 * then runs the real function. For glBegin, glVertex and glEnd the real function is one of the
 * Host functions here, which offer the call to g_GLTrace first and to g_StripThinner second; a
 * vertex is sent on to GL from here only if neither takes it.
 */
#include "gltable.h"

#include <GL/gl.h>

#include "gltrace.h"
#include "glu.h"
#include "services/viewhooks.h"

namespace
{

// A vertex drawn outside a measuring pass goes to the renderer through the
// strip thinner.
void HostVertex3f(float x, float y, float z)
{
    // The order matters: RecordVertex returns true in a measuring pass, which keeps the vertex
    // from the thinner. Outside one it counts the vertex and returns false, so vertices the
    // thinner takes are counted too.
    if (!g_GLTrace.RecordVertex(x, y, z) && !g_StripThinner.Vertex(x, y, z))
        glVertex3f(x, y, z);
}

void HostVertex3fv(const float* v)
{
    if (!g_GLTrace.RecordVertex(v[0], v[1], v[2]) && !g_StripThinner.Vertex(v[0], v[1], v[2]))
        glVertex3fv(v);
}

// A measuring pass draws nothing, so its strips are not thinned.
void HostBegin(GLenum mode)
{
    g_GLTrace.RecordBegin(mode);
    // In a measuring pass glBegin still runs, although its vertices are held from GL, so that it
    // pairs with the glEnd that HostEnd calls in every case.
    if (g_GLTrace.IsMeasuring() || !g_StripThinner.Begin(mode))
        glBegin(mode);
}

void HostEnd()
{
    g_GLTrace.RecordEnd();
    // Comes before glEnd, since a vertex handed on after it would fall outside the primitive.
    g_StripThinner.End();
    glEnd();
}

} // namespace

// Each entry m_pfn_qgl<NAME> traces as "gl<NAME>(...)" with its argument
// kinds (see CTraceLine) and then calls real. STRIP_CALL is true for the
// calls the strip thinner takes itself (glBegin, glVertex, glEnd): any
// other call inside a strip stops its thinning first.
#define QGL_ENTRY(NAME, real, kinds, STRIP_CALL) \
    do \
    { \
        struct Info \
        { \
            static const char* Name() { return "gl" #NAME; } \
            static const char* Kinds() { return kinds; } \
            static constexpr bool StripCall() { return STRIP_CALL; } \
        }; \
        t.m_pfn_qgl##NAME = &Traced<Info, &real>::Call; \
    } while (0)
// For calls that are not part of a strip: while the thinner is collecting, the wrapper interrupts
// it before the call runs.
#define QGL(NAME, real, kinds) QGL_ENTRY(NAME, real, kinds, false)

_VEKQglTable HostQglTable()
{
    _VEKQglTable t = _VEKQglTable();
    t.m_nSize = sizeof(_VEKQglTable);
    // The kinds string has one letter for each parameter, in order; a missing letter would shift
    // the meaning of those after it.
    QGL(AlphaFunc, glAlphaFunc, "ef");
    QGL_ENTRY(Begin, HostBegin, "m", true);
    QGL(BindTexture, glBindTexture, "eu");
    // Blend factors need their own letter because their values overlap other names: 1 is GL_ONE
    // here but GL_LINES as a primitive mode.
    QGL(BlendFunc, glBlendFunc, "BB");
    QGL(CallList, glCallList, "u");
    QGL(CallLists, glCallLists, "iep");
    QGL(Clear, glClear, "b");
    QGL(ClearColor, glClearColor, "ffff");
    QGL(ClearDepth, glClearDepth, "f");
    QGL(Color3f, glColor3f, "fff");
    QGL(Color3fv, glColor3fv, "3");
    QGL(Color4f, glColor4f, "ffff");
    QGL(Color4fv, glColor4fv, "4");
    QGL(ColorMask, glColorMask, "zzzz");
    QGL(CopyTexSubImage2D, glCopyTexSubImage2D, "eiiiiiii");
    QGL(CullFace, glCullFace, "e");
    QGL(DeleteLists, glDeleteLists, "ui");
    QGL(DeleteTextures, glDeleteTextures, "ip");
    QGL(DepthFunc, glDepthFunc, "e");
    QGL(DepthMask, glDepthMask, "z");
    QGL(Disable, glDisable, "e");
    QGL(DisableClientState, glDisableClientState, "e");
    QGL(DrawBuffer, glDrawBuffer, "e");
    QGL(DrawElements, glDrawElements, "miep");
    QGL(Enable, glEnable, "e");
    QGL_ENTRY(End, HostEnd, "", true);
    QGL(EndList, glEndList, "");
    QGL(Finish, glFinish, "");
    QGL(Flush, glFlush, "");
    QGL(Fogf, glFogf, "ef");
    // Shown as an address, as the number of floats behind it depends on the first argument: four
    // for GL_FOG_COLOR, one for the others.
    QGL(Fogfv, glFogfv, "ep");
    QGL(FrontFace, glFrontFace, "e");
    QGL(Frustum, glFrustum, "ffffff");
    QGL(GenLists, glGenLists, "i");
    QGL(GenTextures, glGenTextures, "ip");
    QGL(GetDoublev, glGetDoublev, "ep");
    QGL(GetError, glGetError, "");
    QGL(GetFloatv, glGetFloatv, "ep");
    QGL(GetIntegerv, glGetIntegerv, "ep");
    QGL(GetString, glGetString, "e");
    QGL(Hint, glHint, "ee");
    QGL(IsEnabled, glIsEnabled, "e");
    QGL(Lightfv, glLightfv, "eep");
    QGL(LineStipple, glLineStipple, "ix");
    QGL(LineWidth, glLineWidth, "f");
    QGL(ListBase, glListBase, "u");
    QGL(LoadIdentity, glLoadIdentity, "");
    QGL(LoadMatrixf, glLoadMatrixf, "G");
    QGL(MatrixMode, glMatrixMode, "e");
    QGL(Normal3f, glNormal3f, "fff");
    QGL(Ortho, glOrtho, "ffffff");
    QGL(PopAttrib, glPopAttrib, "");
    QGL(PopMatrix, glPopMatrix, "");
    QGL(PushAttrib, glPushAttrib, "b");
    QGL(PushMatrix, glPushMatrix, "");
    QGL(RasterPos3f, glRasterPos3f, "fff");
    QGL(ReadBuffer, glReadBuffer, "e");
    QGL(ReadPixels, glReadPixels, "iiiieep");
    QGL(Rectf, glRectf, "ffff");
    QGL(Rotated, glRotated, "ffff");
    QGL(Rotatef, glRotatef, "ffff");
    QGL(Scalef, glScalef, "fff");
    QGL(Scissor, glScissor, "iiii");
    QGL(ShadeModel, glShadeModel, "e");
    QGL(TexCoord2f, glTexCoord2f, "ff");
    QGL(TexCoord2fv, glTexCoord2fv, "2");
    QGL(TexCoordPointer, glTexCoordPointer, "ieip");
    QGL(TexEnvf, glTexEnvf, "eef");
    QGL(TexGenf, glTexGenf, "eef");
    // The internal format is a signed int in GL's signature, so it prints in decimal: GL_RGBA as
    // 6408.
    QGL(TexImage1D, glTexImage1D, "eiiiieep");
    QGL(TexImage2D, glTexImage2D, "eiiiiieep");
    QGL(TexParameterf, glTexParameterf, "eef");
    QGL(TexParameterfv, glTexParameterfv, "eep");
    QGL(TexParameteri, glTexParameteri, "eei");
    QGL(TexSubImage2D, glTexSubImage2D, "eiiiiieep");
    QGL(Translated, glTranslated, "fff");
    QGL(Translatef, glTranslatef, "fff");
    QGL_ENTRY(Vertex3f, HostVertex3f, "fff", true);
    QGL_ENTRY(Vertex3fv, HostVertex3fv, "3", true);
    QGL(VertexPointer, glVertexPointer, "ieip");
    QGL(Viewport, glViewport, "iiii");
    // The name after qgl starts with u, so that the macro's "gl" prefix gives "gluLookAt" in the
    // trace.
    QGL(uLookAt, HostLookAt, "fffffffff");
    QGL(uPerspective, HostPerspective, "ffff");
    QGL(uPickMatrix, HostPickMatrix, "ffffp");
    // The hooks are stored without a wrapper, so they are neither printed nor do they interrupt a
    // strip.
    t.m_pfnHookGL2DWindow = HostHookGL2DWindow;
    t.m_pfnUnHookGL2DWindow = HostUnHookGL2DWindow;
    t.m_pfnHookGL3DWindow = HostHookGL3DWindow;
    t.m_pfnUnHookGL3DWindow = HostUnHookGL3DWindow;
    return t;
}
