#ifndef VEKHOST_VIEWTABLE_H
#define VEKHOST_VIEWTABLE_H

// The editor's views: the three 2D views, numbered as VIEWTYPE, and the 3D one.
enum EViewKind
{
    VIEW_YZ,
    VIEW_XZ,
    VIEW_XY,
    VIEW_3D,
    VIEW_KIND_COUNT
};

// What drawing, the window's keys and the camera know of a view. A 2D view
// shows the world axes across, up and in depth as axes[] says, seen from
// the positive end of its depth axis (the 3D view's camera presets that
// look the same way are in camerapresets.h).
struct CViewDef
{
    EViewKind kind;
    // As the window's label and status line name it, e.g. "XY top".
    const char* name;
    // In file names of saved pictures, e.g. "xy".
    const char* tag;
    // The key that shows it.
    char key;
    int axes[3];
};

const CViewDef& ViewDef(EViewKind kind);

#endif
