#ifndef VEKHOST_CAMERAPRESETS_H
#define VEKHOST_CAMERAPRESETS_H

#include <string>

#include "viewtable.h"

// The 3D view's camera presets: orthographic looks along a world axis and
// the perspective camera, each framing what is drawn. --camera names them,
// Shift with a preset's key picks it in the window, and the help, the
// status line and the messages take their words from here.
enum ECameraPreset
{
    PRESET_TOP,
    PRESET_FRONT,
    PRESET_SIDE,
    PRESET_PERSPECTIVE,
    PRESET_COUNT
};

struct CCameraPresetDef
{
    ECameraPreset preset;
    // Its --camera word, e.g. "top".
    const char* word;
    // The window's key that picks it with Shift.
    char key;
    // Where it looks from, as the status line says it: "above".
    const char* side;
    // How the window's help says it looks at the 3D view.
    const char* look;
    bool orthographic;
    // An orthographic look: the world axes across and up the screen and in
    // depth, seen from the positive end of the depth axis.
    int axes[3];
    // The 2D view that shows the same side (whose hint names this preset);
    // VIEW_3D for a look no 2D view has.
    EViewKind view;
};

const CCameraPresetDef& CameraPreset(ECameraPreset preset);
// The preset a --camera word names; null when none does.
const CCameraPresetDef* CameraPresetByWord(const std::string& word);
// The preset that looks at the 3D view as the 2D view does; null for the 3D
// view and a 2D view no preset looks like.
const CCameraPresetDef* CameraPresetOfView(EViewKind view);
// The presets' words in the table's order: "top|front|side|perspective".
std::string CameraPresetWords(const char* between, const char* last);

#endif
