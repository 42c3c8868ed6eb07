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
