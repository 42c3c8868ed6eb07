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
// the positive end of its depth axis; the 3D view's camera preset of the
// same name (--camera, Shift with the view's key) looks the same way with
// an orthographic projection.
struct CViewDef
{
    EViewKind kind;
    // As the window's label and status line name it, e.g. "XY top".
    const char* name;
    // In file names of saved pictures, e.g. "xy".
    const char* tag;
    // The key that shows it; with Shift, the 3D view from its side.
    char key;
    // The camera preset's word, e.g. "top"; "perspective" for the 3D view.
    const char* preset;
    // Where the preset looks from, for the status line's hints.
    const char* side;
    int axes[3];
};

const CViewDef& ViewDef(EViewKind kind);
// The view a preset word names; null when none does.
const CViewDef* ViewByPreset(const char* word);

#endif
