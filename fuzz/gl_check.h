#ifndef GL_CHECK_H
#define GL_CHECK_H

#include "igl.h"
#include "vyrlib.h"

// A GL table that follows a redraw call by call: the view hooks accept any
// window, and the six drawing entries check the call sequence of a trail and
// that every vertex is read from inside the record's buffer. The other
// entries stay null, so any other call stops the run.
void gl_check_install(_VEKQglTable* table);

// Redraws the window's 3D view once and returns null when it drew exactly
// the record's nodes in file order (or made no call for an empty record), or
// what went wrong.
const char* gl_check_redraw(IGL3DWindow* window, const vyr_t& record);

#endif
