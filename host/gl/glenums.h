#ifndef VEKHOST_GLENUMS_H
#define VEKHOST_GLENUMS_H

// Names of OpenGL 1.1 values for the GL trace; null when the value has none
// in that role.
const char* GLEnumName(unsigned int value);
const char* GLPrimitiveName(unsigned int mode);
const char* GLBlendFactorName(unsigned int factor);

#endif
