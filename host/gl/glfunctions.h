#ifndef VEKHOST_GLFUNCTIONS_H
#define VEKHOST_GLFUNCTIONS_H

// Every OSMesa and GL function the host calls. A call of one not listed
// here fails to link: add it.
#define VYR_GL_FUNCTIONS(X, lib) \
    X(lib, OSMesaCreateContextExt) \
    X(lib, OSMesaDestroyContext) \
    X(lib, OSMesaGetIntegerv) \
    X(lib, OSMesaMakeCurrent) \
    X(lib, glAlphaFunc) \
    X(lib, glBegin) \
    X(lib, glBindTexture) \
    X(lib, glBlendFunc) \
    X(lib, glCallList) \
    X(lib, glCallLists) \
    X(lib, glClear) \
    X(lib, glClearColor) \
    X(lib, glClearDepth) \
    X(lib, glColor3f) \
    X(lib, glColor3fv) \
    X(lib, glColor4f) \
    X(lib, glColor4fv) \
    X(lib, glColorMask) \
    X(lib, glCopyTexSubImage2D) \
    X(lib, glCullFace) \
    X(lib, glDeleteLists) \
    X(lib, glDeleteTextures) \
    X(lib, glDepthFunc) \
    X(lib, glDepthMask) \
    X(lib, glDisable) \
    X(lib, glDisableClientState) \
    X(lib, glDrawArrays) \
    X(lib, glDrawBuffer) \
    X(lib, glDrawElements) \
    X(lib, glEnable) \
    X(lib, glEnableClientState) \
    X(lib, glEnd) \
    X(lib, glEndList) \
    X(lib, glFinish) \
    X(lib, glFlush) \
    X(lib, glFogf) \
    X(lib, glFogfv) \
    X(lib, glFrontFace) \
    X(lib, glFrustum) \
    X(lib, glGenLists) \
    X(lib, glGenTextures) \
    X(lib, glGetDoublev) \
    X(lib, glGetError) \
    X(lib, glGetFloatv) \
    X(lib, glGetIntegerv) \
    X(lib, glGetString) \
    X(lib, glHint) \
    X(lib, glIsEnabled) \
    X(lib, glLightfv) \
    X(lib, glLineStipple) \
    X(lib, glLineWidth) \
    X(lib, glListBase) \
    X(lib, glLoadIdentity) \
    X(lib, glLoadMatrixf) \
    X(lib, glMatrixMode) \
    X(lib, glMultMatrixd) \
    X(lib, glNormal3f) \
    X(lib, glOrtho) \
    X(lib, glPopAttrib) \
    X(lib, glPopMatrix) \
    X(lib, glPushAttrib) \
    X(lib, glPushMatrix) \
    X(lib, glRasterPos3f) \
    X(lib, glReadBuffer) \
    X(lib, glReadPixels) \
    X(lib, glRectf) \
    X(lib, glRotated) \
    X(lib, glRotatef) \
    X(lib, glScaled) \
    X(lib, glScalef) \
    X(lib, glScissor) \
    X(lib, glShadeModel) \
    X(lib, glTexCoord2f) \
    X(lib, glTexCoord2fv) \
    X(lib, glTexCoordPointer) \
    X(lib, glTexEnvf) \
    X(lib, glTexGenf) \
    X(lib, glTexImage1D) \
    X(lib, glTexImage2D) \
    X(lib, glTexParameterf) \
    X(lib, glTexParameterfv) \
    X(lib, glTexParameteri) \
    X(lib, glTexSubImage2D) \
    X(lib, glTranslated) \
    X(lib, glTranslatef) \
    X(lib, glVertex2f) \
    X(lib, glVertex3f) \
    X(lib, glVertex3fv) \
    X(lib, glVertexPointer) \
    X(lib, glViewport)

#endif
