// SPDX-License-Identifier: MIT
#ifndef IGL_H
#define IGL_H

#include "vektypes.h"

// View hooks: the host calls Draw2D or Draw3D at each redraw of a view of
// that kind, with its GL context current. The host takes and gives back
// references in pairs; the interfaces have no virtual destructor, so a holder
// releases an object only through DecRef.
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

// GL entries, each acting as the OpenGL 1.1 (or GLU) call it names. Plain C
// types stand for the GL ones so that this header never clashes with GL/gl.h.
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

// "qgl" API: the host's GL table. Positions are counted from 1 after m_nSize.
struct _VEKQglTable
{
    int m_nSize;
    PFN_QGLALPHAFUNC m_pfn_qglAlphaFunc; // 1
    PFN_QGLBEGIN m_pfn_qglBegin; // 2
    PFN_QGLBINDTEXTURE m_pfn_qglBindTexture; // 3
    PFN_QGLBLENDFUNC m_pfn_qglBlendFunc; // 4
    PFN_QGLCALLLIST m_pfn_qglCallList; // 5
    PFN_QGLCALLLISTS m_pfn_qglCallLists; // 6
    PFN_QGLCLEAR m_pfn_qglClear; // 7
    PFN_QGLCLEARCOLOR m_pfn_qglClearColor; // 8
    PFN_QGLCLEARDEPTH m_pfn_qglClearDepth; // 9
    PFN_QGLCOLOR3F m_pfn_qglColor3f; // 10
    PFN_QGLCOLOR3FV m_pfn_qglColor3fv; // 11
    PFN_QGLCOLOR4F m_pfn_qglColor4f; // 12
    PFN_QGLCOLOR4FV m_pfn_qglColor4fv; // 13
    PFN_QGLCOLORMASK m_pfn_qglColorMask; // 14
    PFN_QGLCOPYTEXSUBIMAGE2D m_pfn_qglCopyTexSubImage2D; // 15
    PFN_QGLCULLFACE m_pfn_qglCullFace; // 16
    PFN_QGLDELETELISTS m_pfn_qglDeleteLists; // 17
    PFN_QGLDELETETEXTURES m_pfn_qglDeleteTextures; // 18
    PFN_QGLDEPTHFUNC m_pfn_qglDepthFunc; // 19
    PFN_QGLDEPTHMASK m_pfn_qglDepthMask; // 20
    PFN_QGLDISABLE m_pfn_qglDisable; // 21
    PFN_QGLDISABLECLIENTSTATE m_pfn_qglDisableClientState; // 22
    PFN_QGLDRAWBUFFER m_pfn_qglDrawBuffer; // 23
    PFN_QGLDRAWELEMENTS m_pfn_qglDrawElements; // 24
    PFN_QGLENABLE m_pfn_qglEnable; // 25
    PFN_QGLEND m_pfn_qglEnd; // 26
    PFN_QGLENDLIST m_pfn_qglEndList; // 27
    PFN_QGLFINISH m_pfn_qglFinish; // 28
    PFN_QGLFLUSH m_pfn_qglFlush; // 29
    PFN_QGLFOGF m_pfn_qglFogf; // 30
    PFN_QGLFOGFV m_pfn_qglFogfv; // 31
    PFN_QGLFRONTFACE m_pfn_qglFrontFace; // 32
    PFN_QGLFRUSTUM m_pfn_qglFrustum; // 33
    PFN_QGLGENLISTS m_pfn_qglGenLists; // 34
    PFN_QGLGENTEXTURES m_pfn_qglGenTextures; // 35
    PFN_QGLGETDOUBLEV m_pfn_qglGetDoublev; // 36
    PFN_QGLGETERROR m_pfn_qglGetError; // 37
    PFN_QGLGETFLOATV m_pfn_qglGetFloatv; // 38
    PFN_QGLGETINTEGERV m_pfn_qglGetIntegerv; // 39
    PFN_QGLGETSTRING m_pfn_qglGetString; // 40
    PFN_QGLHINT m_pfn_qglHint; // 41
    PFN_QGLISENABLED m_pfn_qglIsEnabled; // 42
    PFN_QGLLIGHTFV m_pfn_qglLightfv; // 43
    PFN_QGLLINESTIPPLE m_pfn_qglLineStipple; // 44
    PFN_QGLLINEWIDTH m_pfn_qglLineWidth; // 45
    PFN_QGLLISTBASE m_pfn_qglListBase; // 46
    PFN_QGLLOADIDENTITY m_pfn_qglLoadIdentity; // 47
    PFN_QGLLOADMATRIXF m_pfn_qglLoadMatrixf; // 48
    PFN_QGLMATRIXMODE m_pfn_qglMatrixMode; // 49
    PFN_QGLNORMAL3F m_pfn_qglNormal3f; // 50
    PFN_QGLORTHO m_pfn_qglOrtho; // 51
    PFN_QGLPOPATTRIB m_pfn_qglPopAttrib; // 52
    PFN_QGLPOPMATRIX m_pfn_qglPopMatrix; // 53
    PFN_QGLPUSHATTRIB m_pfn_qglPushAttrib; // 54
    PFN_QGLPUSHMATRIX m_pfn_qglPushMatrix; // 55
    PFN_QGLRASTERPOS3F m_pfn_qglRasterPos3f; // 56
    PFN_QGLREADBUFFER m_pfn_qglReadBuffer; // 57
    PFN_QGLREADPIXELS m_pfn_qglReadPixels; // 58
    PFN_QGLRECTF m_pfn_qglRectf; // 59
    PFN_QGLROTATED m_pfn_qglRotated; // 60
    PFN_QGLROTATEF m_pfn_qglRotatef; // 61
    PFN_QGLSCALEF m_pfn_qglScalef; // 62
    PFN_QGLSCISSOR m_pfn_qglScissor; // 63
    PFN_QGLSHADEMODEL m_pfn_qglShadeModel; // 64
    PFN_QGLTEXCOORD2F m_pfn_qglTexCoord2f; // 65
    PFN_QGLTEXCOORD2FV m_pfn_qglTexCoord2fv; // 66
    PFN_QGLTEXCOORDPOINTER m_pfn_qglTexCoordPointer; // 67
    PFN_QGLTEXENVF m_pfn_qglTexEnvf; // 68
    PFN_QGLTEXGENF m_pfn_qglTexGenf; // 69
    PFN_QGLTEXIMAGE1D m_pfn_qglTexImage1D; // 70
    PFN_QGLTEXIMAGE2D m_pfn_qglTexImage2D; // 71
    PFN_QGLTEXPARAMETERF m_pfn_qglTexParameterf; // 72
    PFN_QGLTEXPARAMETERFV m_pfn_qglTexParameterfv; // 73
    PFN_QGLTEXPARAMETERI m_pfn_qglTexParameteri; // 74
    PFN_QGLTEXSUBIMAGE2D m_pfn_qglTexSubImage2D; // 75
    PFN_QGLTRANSLATED m_pfn_qglTranslated; // 76
    PFN_QGLTRANSLATEF m_pfn_qglTranslatef; // 77
    PFN_QGLVERTEX3F m_pfn_qglVertex3f; // 78
    PFN_QGLVERTEX3FV m_pfn_qglVertex3fv; // 79
    PFN_QGLVERTEXPOINTER m_pfn_qglVertexPointer; // 80
    PFN_QGLVIEWPORT m_pfn_qglViewport; // 81
    PFN_QGLULOOKAT m_pfn_qgluLookAt; // 82
    PFN_QGLUPERSPECTIVE m_pfn_qgluPerspective; // 83
    PFN_QGLUPICKMATRIX m_pfn_qgluPickMatrix; // 84
    PFN_QHOOKGL2DWINDOW m_pfnHookGL2DWindow; // 85
    PFN_QUNHOOKGL2DWINDOW m_pfnUnHookGL2DWindow; // 86
    PFN_QHOOKGL3DWINDOW m_pfnHookGL3DWindow; // 87
    PFN_QUNHOOKGL3DWINDOW m_pfnUnHookGL3DWindow; // 88
};

#if defined(__i386__)
static_assert(sizeof(_VEKQglTable) == 356, "the GL table is 356 bytes in the 32-bit reference build");
#endif

#endif
