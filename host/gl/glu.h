#ifndef VEKHOST_GLU_H
#define VEKHOST_GLU_H

// The three GLU calls of the GL table, built on OpenGL itself: the host links
// no GLU library.
void HostPerspective(double fovy, double aspect, double zNear, double zFar);
void HostLookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ, double upX,
                double upY, double upZ);
void HostPickMatrix(double x, double y, double width, double height, int* viewport);

#endif
