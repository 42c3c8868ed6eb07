// SPDX-License-Identifier: MIT
#ifndef IGL_H
#define IGL_H

#include "vektypes.h"

/// @file igl.h
/// The "qgl" API: the host's GL table and the view hooks.

/// View hooks: the host calls Draw2D or Draw3D at each redraw of a view of
/// that kind, with its GL context current. The host takes and gives back
/// references in pairs; the interfaces have no virtual destructor, so a holder
/// releases an object only through DecRef.
class IGL2DWindow
{
public:
    virtual void IncRef() = 0;
    virtual void DecRef() = 0;
    virtual void Draw2D(VIEWTYPE vt) = 0;

protected:
    ~IGL2DWindow() {}
};

class IGL3DWindow
{
public:
    virtual void IncRef() = 0;
    virtual void DecRef() = 0;
    virtual void Draw3D() = 0;

protected:
    ~IGL3DWindow() {}
};

/// GL entries, each acting as the OpenGL 1.1 (or GLU) call it names. Plain C
/// types stand for the GL ones so that this header never clashes with GL/gl.h.
typedef void (*PFN_QGLALPHAFUNC)(unsigned int func, float ref);
typedef void (*PFN_QGLBEGIN)(unsigned int mode);
typedef void (*PFN_QGLBINDTEXTURE)(unsigned int target, unsigned int texture);
typedef void (*PFN_QGLBLENDFUNC)(unsigned int sfactor, unsigned int dfactor);
typedef void (*PFN_QGLCALLLIST)(unsigned int list);
typedef void (*PFN_QGLCALLLISTS)(int n, unsigned int type, const void* lists);
typedef void (*PFN_QGLCLEAR)(unsigned int mask);
typedef void (*PFN_QGLCLEARCOLOR)(float red, float green, float blue, float alpha);
typedef void (*PFN_QGLCLEARDEPTH)(double depth);
typedef void (*PFN_QGLCOLOR3F)(float red, float green, float blue);
typedef void (*PFN_QGLCOLOR3FV)(const float* v);
typedef void (*PFN_QGLCOLOR4F)(float red, float green, float blue, float alpha);
typedef void (*PFN_QGLCOLOR4FV)(const float* v);
typedef void (*PFN_QGLCOLORMASK)(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
typedef void (*PFN_QGLCOPYTEXSUBIMAGE2D)(unsigned int target, int level, int xoffset, int yoffset, int x, int y, int width, int height);
typedef void (*PFN_QGLCULLFACE)(unsigned int mode);
typedef void (*PFN_QGLDELETELISTS)(unsigned int list, int range);
typedef void (*PFN_QGLDELETETEXTURES)(int n, const unsigned int* textures);
typedef void (*PFN_QGLDEPTHFUNC)(unsigned int func);
typedef void (*PFN_QGLDEPTHMASK)(unsigned char flag);
typedef void (*PFN_QGLDISABLE)(unsigned int cap);
typedef void (*PFN_QGLDISABLECLIENTSTATE)(unsigned int array);
typedef void (*PFN_QGLDRAWBUFFER)(unsigned int mode);
typedef void (*PFN_QGLDRAWELEMENTS)(unsigned int mode, int count, unsigned int type, const void* indices);
typedef void (*PFN_QGLENABLE)(unsigned int cap);
typedef void (*PFN_QGLEND)();
typedef void (*PFN_QGLENDLIST)();
typedef void (*PFN_QGLFINISH)();
typedef void (*PFN_QGLFLUSH)();
typedef void (*PFN_QGLFOGF)(unsigned int pname, float param);
typedef void (*PFN_QGLFOGFV)(unsigned int pname, const float* params);
typedef void (*PFN_QGLFRONTFACE)(unsigned int mode);
typedef void (*PFN_QGLFRUSTUM)(double left, double right, double bottom, double top, double zNear, double zFar);
typedef unsigned int (*PFN_QGLGENLISTS)(int range);
typedef void (*PFN_QGLGENTEXTURES)(int n, unsigned int* textures);
typedef void (*PFN_QGLGETDOUBLEV)(unsigned int pname, double* params);
typedef unsigned int (*PFN_QGLGETERROR)();
typedef void (*PFN_QGLGETFLOATV)(unsigned int pname, float* params);
typedef void (*PFN_QGLGETINTEGERV)(unsigned int pname, int* params);
typedef const unsigned char* (*PFN_QGLGETSTRING)(unsigned int name);
typedef void (*PFN_QGLHINT)(unsigned int target, unsigned int mode);
typedef unsigned char (*PFN_QGLISENABLED)(unsigned int cap);
typedef void (*PFN_QGLLIGHTFV)(unsigned int light, unsigned int pname, const float* params);
typedef void (*PFN_QGLLINESTIPPLE)(int factor, unsigned short pattern);
typedef void (*PFN_QGLLINEWIDTH)(float width);
typedef void (*PFN_QGLLISTBASE)(unsigned int base);
typedef void (*PFN_QGLLOADIDENTITY)();
typedef void (*PFN_QGLLOADMATRIXF)(const float* m);
typedef void (*PFN_QGLMATRIXMODE)(unsigned int mode);
typedef void (*PFN_QGLNORMAL3F)(float nx, float ny, float nz);
typedef void (*PFN_QGLORTHO)(double left, double right, double bottom, double top, double zNear, double zFar);
typedef void (*PFN_QGLPOPATTRIB)();
typedef void (*PFN_QGLPOPMATRIX)();
typedef void (*PFN_QGLPUSHATTRIB)(unsigned int mask);
typedef void (*PFN_QGLPUSHMATRIX)();
typedef void (*PFN_QGLRASTERPOS3F)(float x, float y, float z);
typedef void (*PFN_QGLREADBUFFER)(unsigned int mode);
typedef void (*PFN_QGLREADPIXELS)(int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels);
typedef void (*PFN_QGLRECTF)(float x1, float y1, float x2, float y2);
typedef void (*PFN_QGLROTATED)(double angle, double x, double y, double z);
typedef void (*PFN_QGLROTATEF)(float angle, float x, float y, float z);
typedef void (*PFN_QGLSCALEF)(float x, float y, float z);
typedef void (*PFN_QGLSCISSOR)(int x, int y, int width, int height);
typedef void (*PFN_QGLSHADEMODEL)(unsigned int mode);
typedef void (*PFN_QGLTEXCOORD2F)(float s, float t);
typedef void (*PFN_QGLTEXCOORD2FV)(const float* v);
typedef void (*PFN_QGLTEXCOORDPOINTER)(int size, unsigned int type, int stride, const void* pointer);
typedef void (*PFN_QGLTEXENVF)(unsigned int target, unsigned int pname, float param);
typedef void (*PFN_QGLTEXGENF)(unsigned int coord, unsigned int pname, float param);
typedef void (*PFN_QGLTEXIMAGE1D)(unsigned int target, int level, int internalformat, int width, int border, unsigned int format, unsigned int type, const void* pixels);
typedef void (*PFN_QGLTEXIMAGE2D)(unsigned int target, int level, int internalformat, int width, int height, int border, unsigned int format, unsigned int type, const void* pixels);
typedef void (*PFN_QGLTEXPARAMETERF)(unsigned int target, unsigned int pname, float param);
typedef void (*PFN_QGLTEXPARAMETERFV)(unsigned int target, unsigned int pname, const float* params);
typedef void (*PFN_QGLTEXPARAMETERI)(unsigned int target, unsigned int pname, int param);
typedef void (*PFN_QGLTEXSUBIMAGE2D)(unsigned int target, int level, int xoffset, int yoffset, int width, int height, unsigned int format, unsigned int type, const void* pixels);
typedef void (*PFN_QGLTRANSLATED)(double x, double y, double z);
typedef void (*PFN_QGLTRANSLATEF)(float x, float y, float z);
typedef void (*PFN_QGLVERTEX3F)(float x, float y, float z);
typedef void (*PFN_QGLVERTEX3FV)(const float* v);
typedef void (*PFN_QGLVERTEXPOINTER)(int size, unsigned int type, int stride, const void* pointer);
typedef void (*PFN_QGLVIEWPORT)(int x, int y, int width, int height);
typedef void (*PFN_QGLULOOKAT)(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ, double upX, double upY, double upZ);
typedef void (*PFN_QGLUPERSPECTIVE)(double fovy, double aspect, double zNear, double zFar);
typedef void (*PFN_QGLUPICKMATRIX)(double x, double y, double width, double height, int* viewport);

typedef void (*PFN_QHOOKGL2DWINDOW)(IGL2DWindow* pWindow);
typedef void (*PFN_QUNHOOKGL2DWINDOW)(IGL2DWindow* pWindow);
typedef void (*PFN_QHOOKGL3DWINDOW)(IGL3DWindow* pWindow);
typedef void (*PFN_QUNHOOKGL3DWINDOW)(IGL3DWindow* pWindow);

/// "qgl" API: the host's GL table. Positions are counted from 1 after m_nSize.
struct _VEKQglTable
{
    /// sizeof(_VEKQglTable), set by the host; a requirer of another size is refused.
    int m_nSize;
    /// 1: as glAlphaFunc; vekhost calls Mesa's glAlphaFunc, first printing it with --gl-trace.
    PFN_QGLALPHAFUNC m_pfn_qglAlphaFunc; // 1
    /// 2: as glBegin; vekhost calls Mesa's glBegin, first printing it with --gl-trace.
    PFN_QGLBEGIN m_pfn_qglBegin; // 2
    /// 3: as glBindTexture; vekhost calls Mesa's glBindTexture, first printing it with --gl-trace.
    PFN_QGLBINDTEXTURE m_pfn_qglBindTexture; // 3
    /// 4: as glBlendFunc; vekhost calls Mesa's glBlendFunc, first printing it with --gl-trace.
    PFN_QGLBLENDFUNC m_pfn_qglBlendFunc; // 4
    /// 5: as glCallList; vekhost calls Mesa's glCallList, first printing it with --gl-trace.
    PFN_QGLCALLLIST m_pfn_qglCallList; // 5
    /// 6: as glCallLists; vekhost calls Mesa's glCallLists, first printing it with --gl-trace.
    PFN_QGLCALLLISTS m_pfn_qglCallLists; // 6
    /// 7: as glClear; vekhost calls Mesa's glClear, first printing it with --gl-trace.
    PFN_QGLCLEAR m_pfn_qglClear; // 7
    /// 8: as glClearColor; vekhost calls Mesa's glClearColor, first printing it with --gl-trace.
    PFN_QGLCLEARCOLOR m_pfn_qglClearColor; // 8
    /// 9: as glClearDepth; vekhost calls Mesa's glClearDepth, first printing it with --gl-trace.
    PFN_QGLCLEARDEPTH m_pfn_qglClearDepth; // 9
    /// 10: as glColor3f; vekhost calls Mesa's glColor3f, first printing it with --gl-trace.
    PFN_QGLCOLOR3F m_pfn_qglColor3f; // 10
    /// 11: as glColor3fv; vekhost calls Mesa's glColor3fv, first printing it with --gl-trace.
    PFN_QGLCOLOR3FV m_pfn_qglColor3fv; // 11
    /// 12: as glColor4f; vekhost calls Mesa's glColor4f, first printing it with --gl-trace.
    PFN_QGLCOLOR4F m_pfn_qglColor4f; // 12
    /// 13: as glColor4fv; vekhost calls Mesa's glColor4fv, first printing it with --gl-trace.
    PFN_QGLCOLOR4FV m_pfn_qglColor4fv; // 13
    /// 14: as glColorMask; vekhost calls Mesa's glColorMask, first printing it with --gl-trace.
    PFN_QGLCOLORMASK m_pfn_qglColorMask; // 14
    /// 15: as glCopyTexSubImage2D; vekhost calls Mesa's glCopyTexSubImage2D, first printing it with --gl-trace.
    PFN_QGLCOPYTEXSUBIMAGE2D m_pfn_qglCopyTexSubImage2D; // 15
    /// 16: as glCullFace; vekhost calls Mesa's glCullFace, first printing it with --gl-trace.
    PFN_QGLCULLFACE m_pfn_qglCullFace; // 16
    /// 17: as glDeleteLists; vekhost calls Mesa's glDeleteLists, first printing it with --gl-trace.
    PFN_QGLDELETELISTS m_pfn_qglDeleteLists; // 17
    /// 18: as glDeleteTextures; vekhost calls Mesa's glDeleteTextures, first printing it with --gl-trace.
    PFN_QGLDELETETEXTURES m_pfn_qglDeleteTextures; // 18
    /// 19: as glDepthFunc; vekhost calls Mesa's glDepthFunc, first printing it with --gl-trace.
    PFN_QGLDEPTHFUNC m_pfn_qglDepthFunc; // 19
    /// 20: as glDepthMask; vekhost calls Mesa's glDepthMask, first printing it with --gl-trace.
    PFN_QGLDEPTHMASK m_pfn_qglDepthMask; // 20
    /// 21: as glDisable; vekhost calls Mesa's glDisable, first printing it with --gl-trace.
    PFN_QGLDISABLE m_pfn_qglDisable; // 21
    /// 22: as glDisableClientState; vekhost calls Mesa's glDisableClientState, first printing it with --gl-trace.
    PFN_QGLDISABLECLIENTSTATE m_pfn_qglDisableClientState; // 22
    /// 23: as glDrawBuffer; vekhost calls Mesa's glDrawBuffer, first printing it with --gl-trace.
    PFN_QGLDRAWBUFFER m_pfn_qglDrawBuffer; // 23
    /// 24: as glDrawElements; vekhost calls Mesa's glDrawElements, first printing it with --gl-trace.
    PFN_QGLDRAWELEMENTS m_pfn_qglDrawElements; // 24
    /// 25: as glEnable; vekhost calls Mesa's glEnable, first printing it with --gl-trace.
    PFN_QGLENABLE m_pfn_qglEnable; // 25
    /// 26: as glEnd; vekhost calls Mesa's glEnd, first printing it with --gl-trace.
    PFN_QGLEND m_pfn_qglEnd; // 26
    /// 27: as glEndList; vekhost calls Mesa's glEndList, first printing it with --gl-trace.
    PFN_QGLENDLIST m_pfn_qglEndList; // 27
    /// 28: as glFinish; vekhost calls Mesa's glFinish, first printing it with --gl-trace.
    PFN_QGLFINISH m_pfn_qglFinish; // 28
    /// 29: as glFlush; vekhost calls Mesa's glFlush, first printing it with --gl-trace.
    PFN_QGLFLUSH m_pfn_qglFlush; // 29
    /// 30: as glFogf; vekhost calls Mesa's glFogf, first printing it with --gl-trace.
    PFN_QGLFOGF m_pfn_qglFogf; // 30
    /// 31: as glFogfv; vekhost calls Mesa's glFogfv, first printing it with --gl-trace.
    PFN_QGLFOGFV m_pfn_qglFogfv; // 31
    /// 32: as glFrontFace; vekhost calls Mesa's glFrontFace, first printing it with --gl-trace.
    PFN_QGLFRONTFACE m_pfn_qglFrontFace; // 32
    /// 33: as glFrustum; vekhost calls Mesa's glFrustum, first printing it with --gl-trace.
    PFN_QGLFRUSTUM m_pfn_qglFrustum; // 33
    /// 34: as glGenLists; vekhost calls Mesa's glGenLists, first printing it with --gl-trace.
    PFN_QGLGENLISTS m_pfn_qglGenLists; // 34
    /// 35: as glGenTextures; vekhost calls Mesa's glGenTextures, first printing it with --gl-trace.
    PFN_QGLGENTEXTURES m_pfn_qglGenTextures; // 35
    /// 36: as glGetDoublev; vekhost calls Mesa's glGetDoublev, first printing it with --gl-trace.
    PFN_QGLGETDOUBLEV m_pfn_qglGetDoublev; // 36
    /// 37: as glGetError; vekhost calls Mesa's glGetError, first printing it with --gl-trace.
    PFN_QGLGETERROR m_pfn_qglGetError; // 37
    /// 38: as glGetFloatv; vekhost calls Mesa's glGetFloatv, first printing it with --gl-trace.
    PFN_QGLGETFLOATV m_pfn_qglGetFloatv; // 38
    /// 39: as glGetIntegerv; vekhost calls Mesa's glGetIntegerv, first printing it with --gl-trace.
    PFN_QGLGETINTEGERV m_pfn_qglGetIntegerv; // 39
    /// 40: as glGetString; vekhost calls Mesa's glGetString, first printing it with --gl-trace.
    PFN_QGLGETSTRING m_pfn_qglGetString; // 40
    /// 41: as glHint; vekhost calls Mesa's glHint, first printing it with --gl-trace.
    PFN_QGLHINT m_pfn_qglHint; // 41
    /// 42: as glIsEnabled; vekhost calls Mesa's glIsEnabled, first printing it with --gl-trace.
    PFN_QGLISENABLED m_pfn_qglIsEnabled; // 42
    /// 43: as glLightfv; vekhost calls Mesa's glLightfv, first printing it with --gl-trace.
    PFN_QGLLIGHTFV m_pfn_qglLightfv; // 43
    /// 44: as glLineStipple; vekhost calls Mesa's glLineStipple, first printing it with --gl-trace.
    PFN_QGLLINESTIPPLE m_pfn_qglLineStipple; // 44
    /// 45: as glLineWidth; vekhost calls Mesa's glLineWidth, first printing it with --gl-trace.
    PFN_QGLLINEWIDTH m_pfn_qglLineWidth; // 45
    /// 46: as glListBase; vekhost calls Mesa's glListBase, first printing it with --gl-trace.
    PFN_QGLLISTBASE m_pfn_qglListBase; // 46
    /// 47: as glLoadIdentity; vekhost calls Mesa's glLoadIdentity, first printing it with --gl-trace.
    PFN_QGLLOADIDENTITY m_pfn_qglLoadIdentity; // 47
    /// 48: as glLoadMatrixf; vekhost calls Mesa's glLoadMatrixf, first printing it with --gl-trace.
    PFN_QGLLOADMATRIXF m_pfn_qglLoadMatrixf; // 48
    /// 49: as glMatrixMode; vekhost calls Mesa's glMatrixMode, first printing it with --gl-trace.
    PFN_QGLMATRIXMODE m_pfn_qglMatrixMode; // 49
    /// 50: as glNormal3f; vekhost calls Mesa's glNormal3f, first printing it with --gl-trace.
    PFN_QGLNORMAL3F m_pfn_qglNormal3f; // 50
    /// 51: as glOrtho; vekhost calls Mesa's glOrtho, first printing it with --gl-trace.
    PFN_QGLORTHO m_pfn_qglOrtho; // 51
    /// 52: as glPopAttrib; vekhost calls Mesa's glPopAttrib, first printing it with --gl-trace.
    PFN_QGLPOPATTRIB m_pfn_qglPopAttrib; // 52
    /// 53: as glPopMatrix; vekhost calls Mesa's glPopMatrix, first printing it with --gl-trace.
    PFN_QGLPOPMATRIX m_pfn_qglPopMatrix; // 53
    /// 54: as glPushAttrib; vekhost calls Mesa's glPushAttrib, first printing it with --gl-trace.
    PFN_QGLPUSHATTRIB m_pfn_qglPushAttrib; // 54
    /// 55: as glPushMatrix; vekhost calls Mesa's glPushMatrix, first printing it with --gl-trace.
    PFN_QGLPUSHMATRIX m_pfn_qglPushMatrix; // 55
    /// 56: as glRasterPos3f; vekhost calls Mesa's glRasterPos3f, first printing it with --gl-trace.
    PFN_QGLRASTERPOS3F m_pfn_qglRasterPos3f; // 56
    /// 57: as glReadBuffer; vekhost calls Mesa's glReadBuffer, first printing it with --gl-trace.
    PFN_QGLREADBUFFER m_pfn_qglReadBuffer; // 57
    /// 58: as glReadPixels; vekhost calls Mesa's glReadPixels, first printing it with --gl-trace.
    PFN_QGLREADPIXELS m_pfn_qglReadPixels; // 58
    /// 59: as glRectf; vekhost calls Mesa's glRectf, first printing it with --gl-trace.
    PFN_QGLRECTF m_pfn_qglRectf; // 59
    /// 60: as glRotated; vekhost calls Mesa's glRotated, first printing it with --gl-trace.
    PFN_QGLROTATED m_pfn_qglRotated; // 60
    /// 61: as glRotatef; vekhost calls Mesa's glRotatef, first printing it with --gl-trace.
    PFN_QGLROTATEF m_pfn_qglRotatef; // 61
    /// 62: as glScalef; vekhost calls Mesa's glScalef, first printing it with --gl-trace.
    PFN_QGLSCALEF m_pfn_qglScalef; // 62
    /// 63: as glScissor; vekhost calls Mesa's glScissor, first printing it with --gl-trace.
    PFN_QGLSCISSOR m_pfn_qglScissor; // 63
    /// 64: as glShadeModel; vekhost calls Mesa's glShadeModel, first printing it with --gl-trace.
    PFN_QGLSHADEMODEL m_pfn_qglShadeModel; // 64
    /// 65: as glTexCoord2f; vekhost calls Mesa's glTexCoord2f, first printing it with --gl-trace.
    PFN_QGLTEXCOORD2F m_pfn_qglTexCoord2f; // 65
    /// 66: as glTexCoord2fv; vekhost calls Mesa's glTexCoord2fv, first printing it with --gl-trace.
    PFN_QGLTEXCOORD2FV m_pfn_qglTexCoord2fv; // 66
    /// 67: as glTexCoordPointer; vekhost calls Mesa's glTexCoordPointer, first printing it with --gl-trace.
    PFN_QGLTEXCOORDPOINTER m_pfn_qglTexCoordPointer; // 67
    /// 68: as glTexEnvf; vekhost calls Mesa's glTexEnvf, first printing it with --gl-trace.
    PFN_QGLTEXENVF m_pfn_qglTexEnvf; // 68
    /// 69: as glTexGenf; vekhost calls Mesa's glTexGenf, first printing it with --gl-trace.
    PFN_QGLTEXGENF m_pfn_qglTexGenf; // 69
    /// 70: as glTexImage1D; vekhost calls Mesa's glTexImage1D, first printing it with --gl-trace.
    PFN_QGLTEXIMAGE1D m_pfn_qglTexImage1D; // 70
    /// 71: as glTexImage2D; vekhost calls Mesa's glTexImage2D, first printing it with --gl-trace.
    PFN_QGLTEXIMAGE2D m_pfn_qglTexImage2D; // 71
    /// 72: as glTexParameterf; vekhost calls Mesa's glTexParameterf, first printing it with --gl-trace.
    PFN_QGLTEXPARAMETERF m_pfn_qglTexParameterf; // 72
    /// 73: as glTexParameterfv; vekhost calls Mesa's glTexParameterfv, first printing it with --gl-trace.
    PFN_QGLTEXPARAMETERFV m_pfn_qglTexParameterfv; // 73
    /// 74: as glTexParameteri; vekhost calls Mesa's glTexParameteri, first printing it with --gl-trace.
    PFN_QGLTEXPARAMETERI m_pfn_qglTexParameteri; // 74
    /// 75: as glTexSubImage2D; vekhost calls Mesa's glTexSubImage2D, first printing it with --gl-trace.
    PFN_QGLTEXSUBIMAGE2D m_pfn_qglTexSubImage2D; // 75
    /// 76: as glTranslated; vekhost calls Mesa's glTranslated, first printing it with --gl-trace.
    PFN_QGLTRANSLATED m_pfn_qglTranslated; // 76
    /// 77: as glTranslatef; vekhost calls Mesa's glTranslatef, first printing it with --gl-trace.
    PFN_QGLTRANSLATEF m_pfn_qglTranslatef; // 77
    /// 78: as glVertex3f; vekhost passes it to Mesa, or only measures it while the camera frames the scene.
    PFN_QGLVERTEX3F m_pfn_qglVertex3f; // 78
    /// 79: as glVertex3fv; vekhost passes it to Mesa, or only measures it while the camera frames the scene.
    PFN_QGLVERTEX3FV m_pfn_qglVertex3fv; // 79
    /// 80: as glVertexPointer; vekhost calls Mesa's glVertexPointer, first printing it with --gl-trace.
    PFN_QGLVERTEXPOINTER m_pfn_qglVertexPointer; // 80
    /// 81: as glViewport; vekhost calls Mesa's glViewport, first printing it with --gl-trace.
    PFN_QGLVIEWPORT m_pfn_qglViewport; // 81
    /// 82: as gluLookAt; vekhost works it out itself (no GLU library needed) and traces it with --gl-trace.
    PFN_QGLULOOKAT m_pfn_qgluLookAt; // 82
    /// 83: as gluPerspective; vekhost works it out itself (no GLU library needed) and traces it with --gl-trace.
    PFN_QGLUPERSPECTIVE m_pfn_qgluPerspective; // 83
    /// 84: as gluPickMatrix; vekhost works it out itself (no GLU library needed) and traces it with --gl-trace.
    PFN_QGLUPICKMATRIX m_pfn_qgluPickMatrix; // 84
    /// 85: draws a window in the 2D views; vekhost takes a reference and calls Draw2D at each 2D redraw.
    PFN_QHOOKGL2DWINDOW m_pfnHookGL2DWindow; // 85
    /// 86: stops drawing it; vekhost gives the reference back, or says on standard error it was not hooked.
    PFN_QUNHOOKGL2DWINDOW m_pfnUnHookGL2DWindow; // 86
    /// 87: draws a window in the 3D view; vekhost takes a reference and calls Draw3D at each 3D redraw.
    PFN_QHOOKGL3DWINDOW m_pfnHookGL3DWindow; // 87
    /// 88: stops drawing it; vekhost gives the reference back, or says on standard error it was not hooked.
    PFN_QUNHOOKGL3DWINDOW m_pfnUnHookGL3DWindow; // 88
};

#if defined(__i386__)
static_assert(sizeof(_VEKQglTable) == 356, "the GL table is 356 bytes in the 32-bit reference build");
#endif

#endif
