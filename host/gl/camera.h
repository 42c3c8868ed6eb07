#ifndef VEKHOST_CAMERA_H
#define VEKHOST_CAMERA_H

struct CBounds;
struct CSceneExtent;

// Where the 3D camera stands and looks: yaw turns about the Z axis from +X
// towards +Y, a positive pitch looks up; both in degrees.
struct CCameraPose
{
    float origin[3] = {0, 0, 0};
    float yaw = 0;
    float pitch = 0;
};

// A camera ready to apply: its pose, vertical field of view and depth range.
struct CViewCamera
{
    CCameraPose pose;
    float fovy;
    float zNear;
    float zFar;
};

// The camera of a 3D view that the user steers: a pose and the distance
// to the point it turns about, straight ahead.
struct COrbitCamera
{
    CCameraPose pose;
    float distance = 1;

    // The pose, turning about the scene's centre when it lies ahead.
    void Set(const CCameraPose& given, const CBounds& bounds);
    // Turns about the pivot by these angles, in degrees.
    void Orbit(float yaw, float pitch);
    // Slides across the view; right and up are fractions of the height the
    // view spans at the pivot.
    void Pan(float right, float up);
    // Moves towards (factor < 1) or away from the point at right, up (as
    // for Pan) from the view's centre, which stays under the pointer.
    void Zoom(float factor, float right, float up);
};

// The camera of a 2D view: the point it centres, on its across and up axes,
// and half the height it spans.
struct CPlaneCamera
{
    float center[2] = {0, 0};
    float halfHeight = 1;

    // Frames the scene seen along the view's depth axis.
    void Frame(const CBounds& bounds, const int axes[3]);
    void Pan(float right, float up);
    void Zoom(float factor, float right, float up);
};

// The sphere the views frame: around what was drawn, or a default room
// around the origin when nothing was.
void SceneSphere(const CBounds& bounds, float center[3], float& radius);

// Readies a measuring pass for FrameScene at this aspect ratio.
void PrepareFraming(CSceneExtent& extent, float aspect);
// Looks down at the scene's centre from its south-west, as close as it can
// with every measured vertex in view.
CViewCamera FrameScene(const CSceneExtent& extent, float aspect);
// The given pose, with a depth range that holds the scene.
CViewCamera PlaceCamera(const CCameraPose& pose, const CBounds& bounds);
// Loads the projection and the modelview matrices.
void ApplyCamera(const CViewCamera& camera, float aspect);

#endif
