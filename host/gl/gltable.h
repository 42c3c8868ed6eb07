#ifndef VEKHOST_GLTABLE_H
#define VEKHOST_GLTABLE_H

#include "igl.h"

// The "qgl" table: every GL entry runs the real OpenGL call (the GLU
// ones the host's own versions), printed first when tracing; the vertex
// entries also feed the camera's measuring pass; the hook entries keep the
// plugins' windows.
_VEKQglTable HostQglTable();

#endif
