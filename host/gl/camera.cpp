/*
 * Works out where the 3D and 2D views look from and loads the 3D result into OpenGL.
 * PrepareFraming gives a measuring pass its directions, and FrameScene turns the reaches measured
 * along them into a pose, so the pass has to come between the two. COrbitCamera and CPlaneCamera
 * instead keep state that each turn, slide or zoom changes in place. A pose gets its depth range
 * from the scene's sphere before ApplyCamera uses it.
 */
#include "camera.h"

#include <GL/gl.h>
#include <math.h>

#include <algorithm>

#include "glu.h"
#include "scene.h"

namespace
{

const float FOVY = 60.0f;
const float FRAME_YAW = 45.0f;
const float FRAME_PITCH = -30.0f;
const float EMPTY_RADIUS = 256.0f;
const float MIN_RADIUS = 16.0f;
// How much wider the view is than what it frames.
const float FRAME_MARGIN = 1.15f;

float Radians(float degrees)
{
    return degrees * (float)M_PI / 180.0f;
}

void Forward(const CCameraPose& pose, float f[3])
{
    float yaw = Radians(pose.yaw);
    // Kept short of vertical so that the direction never lines up with the Z up vector ApplyCamera
    // passes on. Yaw 45 and pitch -30 give about (0.61, 0.61, -0.5).
    float pitch = Radians(std::max(-89.9f, std::min(89.9f, pose.pitch)));
    f[0] = cosf(pitch) * cosf(yaw);
    f[1] = cosf(pitch) * sinf(yaw);
    f[2] = sinf(pitch);
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The camera's forward, right and up directions, Z being up in the world.
void Basis(const CCameraPose& pose, float f[3], float side[3], float up[3])
{
    Forward(pose, f);
    // The right direction comes from yaw alone, so it stays level and of unit length at any pitch;
    // up is its cross product with forward. Yaw 0 and pitch 0 give right (0, -1, 0) and up (0, 0,
    // 1).
    float yaw = Radians(pose.yaw);
    side[0] = sinf(yaw);
    side[1] = -cosf(yaw);
    side[2] = 0;
    up[0] = side[1] * f[2] - side[2] * f[1];
    up[1] = side[2] * f[0] - side[0] * f[2];
    up[2] = side[0] * f[1] - side[1] * f[0];
}

CViewCamera WithDepthRange(const CCameraPose& pose, const CBounds& bounds)
{
    float center[3], radius;
    SceneSphere(bounds, center, radius);
    float d[3] = {pose.origin[0] - center[0], pose.origin[1] - center[1], pose.origin[2] - center[2]};
    float distance = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    CViewCamera camera;
    camera.pose = pose;
    camera.fovy = FOVY;
    // The far plane lies beyond the sphere's far side, and the near plane follows at a fixed
    // ratio: distance 1000 and radius 250 give 2000 and 0.2.
    camera.zFar = distance + 4 * radius;
    camera.zNear = camera.zFar / 10000;
    return camera;
}

CCameraPose FramingPose()
{
    CCameraPose pose;
    pose.yaw = FRAME_YAW;
    pose.pitch = FRAME_PITCH;
    return pose;
}

} // namespace

void SceneSphere(const CBounds& bounds, float center[3], float& radius)
{
    if (bounds.empty)
    {
        center[0] = center[1] = center[2] = 0;
        radius = EMPTY_RADIUS;
        return;
    }
    float squared = 0;
    for (int i = 0; i < 3; i++)
    {
        center[i] = (bounds.mins[i] + bounds.maxs[i]) / 2;
        float half = (bounds.maxs[i] - bounds.mins[i]) / 2;
        squared += half * half;
    }
    // Half the box's diagonal, so half sizes 30, 40 and 0 give 50; the minimum keeps a single
    // point from giving a zero radius.
    radius = std::max(sqrtf(squared), MIN_RADIUS);
}

void PrepareFraming(CSceneExtent& extent, float aspect)
{
    // A vertex p, taken from the scene's centre, is in view of a camera at
    // distance D when |p.side| <= tanX (D + p.f) and |p.up| <= tanY (D + p.f):
    // four bounds on D, each linear in p.
    CCameraPose pose = FramingPose();
    float f[3], side[3], up[3];
    Basis(pose, f, side, up);
    float tanY = tanf(Radians(FOVY) / 2) / FRAME_MARGIN;
    float tanX = tanY * aspect;
    for (float sign : {1.0f, -1.0f})
    {
        float across[3], upward[3];
        for (int i = 0; i < 3; i++)
        {
            // Dividing the bound by tanX and moving p.f across gives D >= p.(side / tanX - f), so
            // the largest dot product over the vertices is the distance needed.
            across[i] = sign * side[i] / tanX - f[i];
            upward[i] = sign * up[i] / tanY - f[i];
        }
        extent.AddDirection(across);
        extent.AddDirection(upward);
    }
}

// For a scene that is not empty, aspect is not read here: the directions already carry the one
// given to PrepareFraming.
CViewCamera FrameScene(const CSceneExtent& extent, float aspect)
{
    CSceneExtent scene = extent;
    float center[3], radius;
    SceneSphere(scene.bounds, center, radius);
    if (scene.bounds.empty)
    {
        // Nothing drawn: frame the default room, a cube around the origin.
        scene = CSceneExtent();
        PrepareFraming(scene, aspect);
        for (int corner = 0; corner < 8; corner++)
            scene.Add(corner & 1 ? radius : -radius, corner & 2 ? radius : -radius, corner & 4 ? radius : -radius);
    }
    float tanY = tanf(Radians(FOVY) / 2) / FRAME_MARGIN;
    float distance = MIN_RADIUS / tanY;
    // The reaches are measured from the world's origin; taking off the centre's own dot product
    // makes them relative to the centre, which works because each bound is linear.
    for (int i = 0; i < scene.directionCount; i++)
        distance = std::max(distance, scene.reach[i] - Dot(center, scene.directions[i]));
    CCameraPose pose = FramingPose();
    float f[3];
    Forward(pose, f);
    for (int i = 0; i < 3; i++)
        pose.origin[i] = center[i] - f[i] * distance;
    return WithDepthRange(pose, scene.bounds);
}

CViewCamera PlaceCamera(const CCameraPose& pose, const CBounds& bounds)
{
    return WithDepthRange(pose, bounds);
}

void COrbitCamera::Set(const CCameraPose& given, const CBounds& bounds)
{
    pose = given;
    float center[3], radius, f[3];
    SceneSphere(bounds, center, radius);
    Forward(pose, f);
    float d[3] = {center[0] - pose.origin[0], center[1] - pose.origin[1], center[2] - pose.origin[2]};
    // The pivot is the point on the line of sight nearest the centre, but at least a radius ahead,
    // so a centre behind the camera still gives a positive distance.
    distance = std::max(Dot(d, f), radius);
}

void COrbitCamera::Orbit(float yaw, float pitch)
{
    float f[3], pivot[3];
    Forward(pose, f);
    // The pivot has to be found with the old angles, before they change, or the camera would turn
    // about a different point.
    for (int i = 0; i < 3; i++)
        pivot[i] = pose.origin[i] + f[i] * distance;
    pose.yaw = fmodf(pose.yaw + yaw, 360.0f);
    pose.pitch = std::max(-89.0f, std::min(89.0f, pose.pitch + pitch));
    Forward(pose, f);
    for (int i = 0; i < 3; i++)
        pose.origin[i] = pivot[i] - f[i] * distance;
}

void COrbitCamera::Pan(float right, float up)
{
    float f[3], side[3], upward[3];
    Basis(pose, f, side, upward);
    float height = 2 * distance * tanf(Radians(FOVY) / 2);
    // The camera moves against the drag, so the scene follows it. At distance 100 the view spans
    // about 115 units, and right = 0.5 moves the camera some 58 to its left.
    for (int i = 0; i < 3; i++)
        pose.origin[i] -= (side[i] * right + upward[i] * up) * height;
}

void COrbitCamera::Zoom(float factor, float right, float up)
{
    // The pointer's point at the pivot's depth keeps its place on screen
    // when the camera moves straight towards it.
    float f[3], side[3], upward[3];
    Basis(pose, f, side, upward);
    float height = 2 * distance * tanf(Radians(FOVY) / 2);
    for (int i = 0; i < 3; i++)
    {
        float towards = f[i] * distance + (side[i] * right + upward[i] * up) * height;
        pose.origin[i] += towards * (1 - factor);
    }
    // The offset to the pointer's point and the pivot distance shrink by the same factor, which
    // keeps that point at the same angle.
    distance *= factor;
}

void CPlaneCamera::Frame(const CBounds& bounds, const int axes[3])
{
    float center3[3], radius;
    SceneSphere(bounds, center3, radius);
    center[0] = center3[axes[0]];
    center[1] = center3[axes[1]];
    halfHeight = radius * 1.1f;
}

void CPlaneCamera::Pan(float right, float up)
{
    center[0] -= right * 2 * halfHeight;
    center[1] -= up * 2 * halfHeight;
}

void CPlaneCamera::Zoom(float factor, float right, float up)
{
    // The centre moves by the old halfHeight, so this precedes the scaling. With halfHeight 100,
    // right 0.25 and factor 0.5, the point 50 across stays put: the centre moves 25 and the new
    // offset is 25.
    center[0] += right * 2 * halfHeight * (1 - factor);
    center[1] += up * 2 * halfHeight * (1 - factor);
    halfHeight *= factor;
}

void ApplyCamera(const CViewCamera& camera, float aspect)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    HostPerspective(camera.fovy, aspect, camera.zNear, camera.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float f[3];
    Forward(camera.pose, f);
    const float* o = camera.pose.origin;
    HostLookAt(o[0], o[1], o[2], o[0] + f[0], o[1] + f[1], o[2] + f[2], 0, 0, 1);
}
