/*
 * Computes the three GLU matrices with plain OpenGL calls. Each function multiplies the current
 * matrix, so the caller selects the matrix mode first.
 */
#include "glu.h"

#include <GL/gl.h>
#include <math.h>

namespace
{

void Normalize(double v[3])
{
    double length = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0)
        return;
    for (int i = 0; i < 3; i++)
        v[i] /= length;
}

void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

} // namespace

void HostPerspective(double fovy, double aspect, double zNear, double zFar)
{
    // Half of fovy in radians: 90 degrees with zNear 1 gives tan(pi / 4), so top is 1.
    double top = zNear * tan(fovy * M_PI / 360.0);
    double right = top * aspect;
    glFrustum(-right, right, -top, top, zNear, zFar);
}

void HostLookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ, double upX,
                double upY, double upZ)
{
    double forward[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
    double up[3] = {upX, upY, upZ};
    Normalize(forward);
    double side[3];
    Cross(forward, up, side);
    Normalize(side);
    // Unless up was parallel to forward, side and forward are perpendicular unit vectors here, so
    // the new up needs no Normalize.
    Cross(side, forward, up);
    // Column-major: the rows of the rotation are side, up and -forward.
    const double m[16] = {
        side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
        side[2], up[2], -forward[2], 0, 0,       0,     0,           1,
    };
    glMultMatrixd(m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

void HostPickMatrix(double x, double y, double width, double height, int* viewport)
{
    if (width <= 0 || height <= 0 || !viewport)
        return;
    // In a 100 by 100 viewport at 0, 0, a 10 by 10 region around 75, 50 gives a shift of -5, 0 and
    // a scale of 10: x 75, at 0.5 in the view, lands on 10 * 0.5 - 5 = 0.
    glTranslated((viewport[2] - 2 * (x - viewport[0])) / width, (viewport[3] - 2 * (y - viewport[1])) / height, 0);
    glScaled(viewport[2] / width, viewport[3] / height, 1.0);
}
